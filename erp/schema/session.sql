-- Objects made on every connection after the schemas are attached: triggers that span schemas
-- or call the session's functions (erp_pkgvar, erp_nextval, erp_sysdate, erp_user, to_date),
-- which SQLite allows only as TEMP objects. Statements inside a trigger name tables without
-- their schema; these names are unique across the schemas.

-- Every deleted box record is recorded, with the print-cancellation flag and reason that
-- pkg_lote_entrada carries for the session at that moment.
CREATE TEMP TRIGGER IF NOT EXISTS lote_entrada_log_cancelamento
AFTER DELETE ON vorma_pcp.lote_entrada
BEGIN
    INSERT INTO log_cancelamento_impressao
        (id_lote_entrada, numero_caixa, sequencial_produto, peso, cancelando_impressao, motivo, usuario, data)
    VALUES (OLD.id_lote_entrada, OLD.numero_caixa, OLD.sequencial_produto, OLD.peso,
            erp_pkgvar('vorma_pcp.pkg_lote_entrada.v_cancelando_impressao'),
            erp_pkgvar('vorma_pcp.pkg_lote_entrada.v_motivo_nao_impressao'),
            erp_user(), erp_sysdate());
END;

-- Stock: a produced box is booked into the current account when its record is inserted; a
-- deleted (cancelled) box takes its bookings with it. Exits of existing boxes are booked by
-- pkg_conta_corrente_lote.incluir.
CREATE TEMP TRIGGER IF NOT EXISTS lote_entrada_conta_corrente_entrada
AFTER INSERT ON vorma_pcp.lote_entrada
WHEN NEW.producao = 1
BEGIN
    INSERT INTO conta_corrente_lote
        (id_conta_corrente_lote, id_lote_entrada, sequencial_produto, codigo_almoxarifado, numero_caixa,
         data_producao, peso, quantidade, id_documento, tipo_movimento, especie_movimento, entrada_saida,
         data_criacao, usuario_criacao)
    VALUES (erp_nextval('vorma_pcp.sq_conta_corrente_lote'), NEW.id_lote_entrada, NEW.sequencial_produto,
            NEW.codigo_almoxarifado, NEW.numero_caixa, NEW.data_producao, NEW.peso, NEW.quantidade,
            NEW.id_lote_entrada, NEW.tipo_movimento, NEW.especie_movimento, 'E', erp_sysdate(), erp_user());
END;

CREATE TEMP TRIGGER IF NOT EXISTS lote_entrada_conta_corrente_exclusao
AFTER DELETE ON vorma_pcp.lote_entrada
BEGIN
    DELETE FROM conta_corrente_lote WHERE id_lote_entrada = OLD.id_lote_entrada;
END;

-- A deleted box takes its slaughter-lot pieces with it (the key of lote_entrada_lote_abate, as
-- a cascade; SQLite does not enforce the declared reference).
CREATE TEMP TRIGGER IF NOT EXISTS lote_entrada_lote_abate_exclusao
AFTER DELETE ON vorma_pcp.lote_entrada
BEGIN
    DELETE FROM lote_entrada_lote_abate WHERE id_lote_entrada = OLD.id_lote_entrada;
END;

-- Text bound into NUMBER and DATE columns: Oracle converts it with the session's NLS settings
-- (decimal comma, dates "DD/MM/YYYY"); SQLite keeps what does not look like a plain number as
-- text, so these triggers convert it. The station logs an error turn's production date as text,
-- and IN-list values always arrive as text.
CREATE TEMP TRIGGER IF NOT EXISTS producao_automatica_data_texto
AFTER INSERT ON vorma_pcp.producao_automatica
WHEN typeof(NEW.data_producao) = 'text'
BEGIN
    UPDATE producao_automatica
       SET data_producao = CASE WHEN length(NEW.data_producao) > 10
                                THEN to_date(NEW.data_producao, 'DD/MM/YYYY HH24:MI:SS')
                                ELSE to_date(NEW.data_producao, 'DD/MM/YYYY') END
     WHERE rowid = NEW.rowid;
END;

-- Connection parameters that the host writes before it hands its connection over; the row names
-- carry the marker *BDE*. Read once, then deleted. Each session has rows of its own, so hosts
-- starting at the same moment never read or delete each other's; the translator sends
-- VORMA.VORMA_SESSION here.
CREATE TEMP TABLE IF NOT EXISTS vorma_session (
    name VARCHAR2(100) NOT NULL,
    c_value VARCHAR2(4000),
    n_value NUMBER
);
CREATE INDEX IF NOT EXISTS temp.vorma_session_name ON vorma_session (name);

-- IN-list rows: a caller clears its key, inserts one row per value, and reads them back in a
-- sub-select (key 9: the candidate production orders of a station). Each session has rows of its
-- own, as in Oracle's temporary table, so that stations do not clear or read each other's lists;
-- the translator sends VORMA.CLAUSULA_IN here.
CREATE TEMP TABLE IF NOT EXISTS clausula_in (
    chave NUMBER(10) NOT NULL,
    numero NUMBER,
    data DATE,
    caracter VARCHAR2(4000)
);
CREATE INDEX IF NOT EXISTS temp.clausula_in_chave ON clausula_in (chave);

CREATE TEMP TRIGGER IF NOT EXISTS clausula_in_texto
AFTER INSERT ON temp.clausula_in
WHEN typeof(NEW.numero) = 'text' OR typeof(NEW.data) = 'text'
BEGIN
    UPDATE clausula_in
       SET numero = CASE WHEN typeof(NEW.numero) = 'text'
                         THEN to_number(replace(replace(NEW.numero, '.', ''), ',', '.'))
                         ELSE NEW.numero END,
           data = CASE WHEN typeof(NEW.data) <> 'text' THEN NEW.data
                       WHEN length(NEW.data) > 10 THEN to_date(NEW.data, 'DD/MM/YYYY HH24:MI:SS')
                       ELSE to_date(NEW.data, 'DD/MM/YYYY') END
     WHERE rowid = NEW.rowid;
END;
