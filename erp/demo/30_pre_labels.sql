-- Pre-labels: 12 per line, printed today and not produced yet. Ids L01..L12 for line L; the
-- first 8 carry the first product of the line's order, the last 4 the second. The bar code is
-- the one a person scans at the plain station: product code (9 digits), pre-label id
-- (10 digits), temperature class ('R' chilled, 'C' frozen), line type '1', '0', pieces
-- (2 digits), '%'. id_alfa is what the Aplipack conveyor reads.

INSERT INTO vorma_pcp.pre_etiqueta (id_pre_etiqueta, id_alfa, id_linha_producao, sequencial_produto, codigo_barras,
                                    data_criacao, usuario_criacao, pecas, amostra, amostra_automatica, ultima_etiqueta_lote)
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12),
     produto_linha(id_linha_producao, primeiro, segundo, pecas) AS (
         VALUES (1, 1, 2, 6), (2, 3, 5, 5), (3, 4, 6, 8), (4, 1, 5, 6))
SELECT pl.id_linha_producao * 100 + n.i,
       printf('PE%05d', pl.id_linha_producao * 100 + n.i),
       pl.id_linha_producao,
       p.sequencial_produto,
       printf('%09d%010d%s10%02d%%', p.codigo_produto, pl.id_linha_producao * 100 + n.i, p.temperatura, pl.pecas),
       erp_sysdate(),
       'VORMA_DEMO',
       pl.pecas,
       'N', 0, 0
  FROM n
  JOIN produto_linha pl
  JOIN vorma_ven.produto p ON p.sequencial_produto = CASE WHEN n.i <= 8 THEN pl.primeiro ELSE pl.segundo END;
