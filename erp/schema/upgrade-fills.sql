-- Fills of the objects upgrades.sql adds, run once: in the write transaction that adds them, so
-- that no box written meanwhile is missed or counted twice.
INSERT INTO vorma_pcp.lote_entrada_total_item (id_item_tabela_pcp, producao, caixas, peso)
SELECT id_item_tabela_pcp, producao, count(id_lote_entrada), sum(peso)
  FROM vorma_pcp.lote_entrada
 WHERE id_item_tabela_pcp IS NOT NULL AND producao IS NOT NULL
 GROUP BY id_item_tabela_pcp, producao;
