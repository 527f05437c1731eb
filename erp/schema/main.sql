-- main.sqlite: objects outside the ERP schemas.

-- Oracle's one-row table.
CREATE TABLE dual (dummy TEXT);
INSERT INTO dual (dummy) VALUES ('X');

-- Sequences. name: lower-case "schema.sequence"; value: the last value given (NEXTVAL gives
-- value + increment). Written only through a connection of its own, outside any caller's
-- transaction, so values are never given twice nor taken back.
CREATE TABLE erp_sequence (
    name TEXT PRIMARY KEY,
    value INTEGER NOT NULL,
    increment INTEGER NOT NULL DEFAULT 1
);

-- Stock movements booked by pkg_conta_corrente_lote.incluir.
INSERT OR IGNORE INTO erp_sequence (name, value, increment) VALUES ('vorma_pcp.sq_conta_corrente_lote', 0, 1);

-- The ERP's sequences (all start at 1; OR IGNORE keeps rows added above).
INSERT OR IGNORE INTO erp_sequence (name, value) VALUES
    ('vorma_pcp.sq_lote_entrada', 0),
    ('vorma_pcp.sq_producao_automatica', 0),
    ('vorma_pcp.sq_lote_separacao', 0),
    ('vorma_pcp.sq_numero_caixa', 0),
    ('vorma_pcp.sq_lote_entrada_lote_abate', 0),
    ('vorma_pcp.sq_conta_corrente_lote', 0),
    ('vorma_pcp.sq_historico_horas_tabela_pcp', 0),
    ('vorma_pcp.sq_etiqueta_interna', 0);
