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

-- The same quantity at a cost that does not grow with the item's boxes: the count and the weight
-- of each item's boxes by their production flag, kept by the boxes' own writes (the development
-- database's stand-in for a materialized aggregate; the query reads it through the rewrite
-- declared in erp/SummaryRewrites.cpp). Filled from the boxes once, in the transaction that makes
-- it (upgrade-fills.sql). A box added adds to its group, in the order the boxes are written, as a
-- sum over them in that order adds them; a box removed or moved counts its groups again. The
-- weight has no type of its own, so that it keeps the sum's (whole while every weight is).
CREATE TABLE IF NOT EXISTS vorma_pcp.lote_entrada_total_item (
    id_item_tabela_pcp NUMBER(10) NOT NULL,
    producao NUMBER(1) NOT NULL,
    caixas NUMBER(12) NOT NULL,
    peso,
    PRIMARY KEY (id_item_tabela_pcp, producao)
);
CREATE TRIGGER IF NOT EXISTS vorma_pcp.lote_entrada_total_item_insere
AFTER INSERT ON lote_entrada
WHEN NEW.id_item_tabela_pcp IS NOT NULL AND NEW.producao IS NOT NULL
BEGIN
    INSERT INTO lote_entrada_total_item (id_item_tabela_pcp, producao, caixas, peso)
    VALUES (NEW.id_item_tabela_pcp, NEW.producao, 1, NEW.peso)
    ON CONFLICT (id_item_tabela_pcp, producao) DO UPDATE
       SET caixas = caixas + 1,
           peso = CASE WHEN excluded.peso IS NULL THEN peso
                       WHEN peso IS NULL THEN excluded.peso
                       ELSE peso + excluded.peso END;
END;
CREATE TRIGGER IF NOT EXISTS vorma_pcp.lote_entrada_total_item_remove
AFTER DELETE ON lote_entrada
WHEN OLD.id_item_tabela_pcp IS NOT NULL AND OLD.producao IS NOT NULL
BEGIN
    UPDATE lote_entrada_total_item
       SET (caixas, peso) = (SELECT count(l.id_lote_entrada), sum(l.peso)
                               FROM lote_entrada l
                              WHERE l.id_item_tabela_pcp = OLD.id_item_tabela_pcp AND l.producao = OLD.producao)
     WHERE id_item_tabela_pcp = OLD.id_item_tabela_pcp AND producao = OLD.producao;
END;
CREATE TRIGGER IF NOT EXISTS vorma_pcp.lote_entrada_total_item_altera
AFTER UPDATE OF id_item_tabela_pcp, producao, peso, id_lote_entrada ON lote_entrada
BEGIN
    UPDATE lote_entrada_total_item
       SET (caixas, peso) = (SELECT count(l.id_lote_entrada), sum(l.peso)
                               FROM lote_entrada l
                              WHERE l.id_item_tabela_pcp = OLD.id_item_tabela_pcp AND l.producao = OLD.producao)
     WHERE id_item_tabela_pcp = OLD.id_item_tabela_pcp AND producao = OLD.producao;
    INSERT INTO lote_entrada_total_item (id_item_tabela_pcp, producao, caixas, peso)
    SELECT NEW.id_item_tabela_pcp, NEW.producao, count(l.id_lote_entrada), sum(l.peso)
      FROM lote_entrada l
     WHERE l.id_item_tabela_pcp = NEW.id_item_tabela_pcp AND l.producao = NEW.producao
    HAVING NEW.id_item_tabela_pcp IS NOT NULL AND NEW.producao IS NOT NULL
    ON CONFLICT (id_item_tabela_pcp, producao) DO UPDATE SET caixas = excluded.caixas, peso = excluded.peso;
END;
