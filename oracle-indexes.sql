-- Indexes the station's statements need on the ERP's Oracle database, so that a box and a refresh
-- of the station's log read only the rows they need however long the plant's history grows.
--
-- The station never creates objects in the ERP's schemas: an ERP database administrator runs this
-- script once, as the schema owner or a user with CREATE ANY INDEX, in a quiet hour (ONLINE keeps
-- the tables writable while an index is built). An index that already exists under another name
-- on the same columns may be skipped: Oracle refuses the copy with ORA-01408, which is harmless.
-- Tablespace and storage clauses are the site's choice.
--
-- Each index names the statements it serves.

-- The station's log grid: the day's rows ("data_criacao >= :d and data_criacao < :d + 1") and the
-- highest id of the day. Rows after a known id are found through the primary key.
CREATE INDEX vorma_pcp.producao_automatica_criacao
    ON vorma_pcp.producao_automatica (data_criacao) ONLINE;

-- A pre-label produced before (the log rows of a pre-label with a box).
CREATE INDEX vorma_pcp.producao_automatica_pre_etq
    ON vorma_pcp.producao_automatica (id_pre_etiqueta) ONLINE;

-- A pre-label by the Aplipack conveyor's alphanumeric id (unique in the ERP: skip if constrained).
CREATE INDEX vorma_pcp.pre_etiqueta_id_alfa
    ON vorma_pcp.pre_etiqueta (id_alfa) ONLINE;

-- The pre-labels of a production day (the separation lot of the box) and of a lot (lot weight,
-- sequence and samples).
CREATE INDEX vorma_pcp.pre_etiqueta_criacao
    ON vorma_pcp.pre_etiqueta (data_criacao) ONLINE;
CREATE INDEX vorma_pcp.pre_etiqueta_lote
    ON vorma_pcp.pre_etiqueta (id_lote_separacao) ONLINE;

-- The boxes of an order item, of an order and item (the pieces balance), and a box by its number
-- (second copy, label).
CREATE INDEX vorma_pcp.lote_entrada_item_ordem
    ON vorma_pcp.lote_entrada (id_item_tabela_pcp) ONLINE;
-- The quantity an order item has produced, read at each box (count or weight of its produced
-- boxes; the item is closed when it is reached): answered from the index alone, without reading
-- the boxes' rows.
CREATE INDEX vorma_pcp.lote_entrada_item_producao
    ON vorma_pcp.lote_entrada (id_item_tabela_pcp, producao, id_lote_entrada, peso) ONLINE;
CREATE INDEX vorma_pcp.lote_entrada_item
    ON vorma_pcp.lote_entrada (id_tabela_pcp, id_item_tabela_pcp) ONLINE;
CREATE INDEX vorma_pcp.lote_entrada_numero_caixa
    ON vorma_pcp.lote_entrada (numero_caixa) ONLINE;

-- The separation lots of a day and product.
CREATE INDEX vorma_pcp.lote_separacao_dia
    ON vorma_pcp.lote_separacao (data_lote, sequencial_produto) ONLINE;

-- The lot account rows of a box (the box's booking and its shelf).
CREATE INDEX vorma_pcp.conta_corrente_lote_caixa
    ON vorma_pcp.conta_corrente_lote (id_lote_entrada) ONLINE;
CREATE INDEX vorma_pcp.item_prateleira_lote
    ON vorma_pcp.item_prateleira (id_lote_entrada) ONLINE;

-- The open orders of a line, their items, and the hour history of an order (order resolution).
CREATE INDEX vorma_pcp.tabela_pcp_linha
    ON vorma_pcp.tabela_pcp (id_linha_producao, situacao) ONLINE;
CREATE INDEX vorma_pcp.item_tabela_pcp_ordem
    ON vorma_pcp.item_tabela_pcp (id_tabela_pcp, sequencial_produto) ONLINE;
CREATE INDEX vorma_pcp.historico_horas_tab_pcp_ordem
    ON vorma_pcp.historico_horas_tabela_pcp (id_tabela_pcp) ONLINE;
