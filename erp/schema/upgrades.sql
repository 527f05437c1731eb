-- Objects added to the schemas after databases were made with them. Each statement does nothing
-- when its object exists; they run on every connection once the schemas are attached, and when a
-- database is made, so a plant's older database gets them on its next connection. A statement
-- names its object's schema, and its table without one.

-- The quantity an order item has produced, read at each box (count or weight of its produced
-- boxes): the index alone answers it, without reading the boxes' rows. The id before the weight:
-- the weights are summed in the order the boxes were made, as they were before the index, so the
-- sum rounds as it did (a sum of doubles depends on its order; Oracle's NUMBER does not).
CREATE INDEX IF NOT EXISTS vorma_pcp.lote_entrada_item_producao
    ON lote_entrada (id_item_tabela_pcp, producao, id_lote_entrada, peso);
