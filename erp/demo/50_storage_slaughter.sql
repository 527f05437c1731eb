-- Storage shelves, second-copy reasons and a day of slaughter for the demo plant.

-- Two product shelves of product 1 (corridor 1) and one loose shelf (corridor 2), five slots each.
INSERT INTO vorma_pcp.prateleira (id_prateleira, codigo_empresa, descricao, tipo, corredor, numero_prateleira, sequencial_produto) VALUES
    (1, 1, 'CORREDOR 1 - PRATELEIRA 1', 'P', 1, 1, 1),
    (2, 1, 'CORREDOR 1 - PRATELEIRA 2', 'P', 1, 2, 1),
    (3, 1, 'CORREDOR 2 - PRATELEIRA 1', 'A', 2, 1, NULL);

INSERT INTO vorma_pcp.item_prateleira (id_item_prateleira, id_prateleira, ordem, id_lote_entrada)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5)
SELECT p.id_prateleira * 100 + n.i, p.id_prateleira, n.i, NULL
  FROM vorma_pcp.prateleira p JOIN n;

INSERT INTO vorma_pcp.motivo_segunda_via (id_motivo_segunda_via, descricao) VALUES
    (1, 'ETIQUETA DANIFICADA'),
    (2, 'ETIQUETA ILEGIVEL'),
    (3, 'CONFERENCIA DE EXPEDICAO');

-- Yesterday's slaughter: one cattle purchase order, one lot of 10 animals, both halves weighed.
INSERT INTO vorma_pec.ordem_compra_gado (id_ordem_compra_gado, codigo_empresa, data_abate, fornecedor, quantidade_cabecas)
VALUES (1, 1, CAST(erp_sysdate() AS INTEGER) - 1, 'FAZENDA DEMONSTRACAO', 10);

INSERT INTO vorma_pec.lote_abate (id_lote_abate, id_ordem_compra_gado, codigo_empresa, data_abate, numero_lote, quantidade_cabecas)
VALUES (1, 1, 1, CAST(erp_sysdate() AS INTEGER) - 1, 1, 10);

INSERT INTO vorma_pec.registro_abate (id_registro_abate, codigo_empresa, id_lote_abate, data_abate, sequencia_abate, cracha, sexo,
                                      resultado_classificacao, imprimiu)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10)
SELECT i, 1, 1, CAST(erp_sysdate() AS INTEGER) - 1, i, printf('%04d%02d', 1000 + i, i), CASE WHEN i % 2 = 0 THEN 'F' ELSE 'M' END,
       CASE WHEN i <= 7 THEN 'EX' ELSE 'NR' END, 0
  FROM n;

INSERT INTO vorma_pec.carcaca_pesagem (id_carcaca_pesagem, id_registro_abate, id_lote_abate, codigo_empresa, banda, peso, data_pesagem)
SELECT r.id_registro_abate * 10 + b.banda, r.id_registro_abate, r.id_lote_abate, 1, b.banda, 128.5 + r.id_registro_abate, r.data_abate
  FROM vorma_pec.registro_abate r
  JOIN (SELECT 1 AS banda UNION ALL SELECT 2) b;
