-- Production orders of the demo plant, programmed for today (the database's date). Order 100
-- is the company's generic default order (no programmed date). Items are active ('A'), planned
-- by weight ('P', kg) or in units ('U'), with a 5 % tolerance, piece and weight limits, label
-- language 14 and layout 1 (layout 2 for product 1001 on line 4). Items of line 4 belong to its
-- process 2 (EMBALAGEM).

INSERT INTO vorma_pcp.parametro_lote (id_parametro_lote, codigo_empresa, numero_lote, operacao_lote, descricao, data_lote) VALUES
    (1, 1, 1, NULL, 'LOTE DE PRODUCAO', CAST(erp_sysdate() AS INTEGER)),
    (2, 1, 2, 'RP', 'LOTE DE REPROCESSAMENTO', CAST(erp_sysdate() AS INTEGER));

INSERT INTO vorma_pcp.tabela_pcp (id_tabela_pcp, codigo_empresa, descricao, id_linha_producao, situacao, operacao,
                                  data_programacao, prioridade, data_criacao, usuario_criacao) VALUES
    (100, 1, 'OP GENERICA DA EMPRESA', 4, 'A', 'P', NULL, 9, CAST(erp_sysdate() AS INTEGER) - 30, 'VORMA_DEMO'),
    (101, 1, 'DESOSSA TORFRESMA - UNIAO EUROPEIA', 1, 'A', 'P', CAST(erp_sysdate() AS INTEGER), 1, CAST(erp_sysdate() AS INTEGER), 'VORMA_DEMO'),
    (102, 1, 'DESOSSA APLIPACK', 2, 'A', 'P', CAST(erp_sysdate() AS INTEGER), 1, CAST(erp_sysdate() AS INTEGER), 'VORMA_DEMO'),
    (103, 1, 'DESOSSA ASUAN', 3, 'A', 'P', CAST(erp_sysdate() AS INTEGER), 1, CAST(erp_sysdate() AS INTEGER), 'VORMA_DEMO'),
    (104, 1, 'DESOSSA SERIAL - CHINA', 4, 'A', 'P', CAST(erp_sysdate() AS INTEGER), 1, CAST(erp_sysdate() AS INTEGER), 'VORMA_DEMO');

INSERT INTO vorma_pcp.item_tabela_pcp (id_item_tabela_pcp, id_tabela_pcp, sequencial_produto, situacao, prioridade_producao,
                                       tipo_unidade_medida, quantidade_produzir, tolerancia, id_processo, id_ordem_venda,
                                       id_parametro_lote, id_idioma, id_layout_exp, qtd_minima_pecas, qtd_maxima_pecas,
                                       limite_minimo_peso, limite_maximo_peso, fator_rastreabilidade_desossa) VALUES
    (1001, 101, 1, 'A', 1, 'P', 500, 5, NULL, 3, 1, 14, 1, 4, 12, 15, 25, 1),
    (1002, 101, 2, 'A', 2, 'P', 300, 5, NULL, 1, 1, 14, 1, 2, 8, 20, 30, 1),
    (1003, 102, 3, 'A', 1, 'P', 400, 5, NULL, 3, 1, 14, 1, 3, 10, 12, 24, 1),
    (1004, 102, 5, 'A', 2, 'U', 50, 0, NULL, 3, 1, 14, 1, 1, 60, 9, 12, 1),
    (1005, 103, 4, 'A', 1, 'P', 600, 5, NULL, NULL, 1, 14, 1, 1, 20, 10, 20, 1),
    (1006, 103, 6, 'A', 2, 'P', 200, 5, NULL, NULL, 1, 14, 1, 1, 15, 8, 16, 1),
    (1007, 104, 1, 'A', 1, 'P', 200, 5, 2, 2, 1, 14, 2, 4, 12, 15, 25, 1),
    (1008, 104, 5, 'A', 2, 'U', 30, 0, 2, 3, 1, 14, 1, 1, 60, 9, 12, 1),
    (1009, 100, 1, 'A', 1, 'P', 100000, 0, 2, NULL, 1, 14, 1, 4, 12, 15, 25, 1),
    (1010, 100, 2, 'A', 2, 'P', 100000, 0, 2, NULL, 1, 14, 1, 2, 8, 20, 30, 1);

-- The orders of the day were started by the production control.
INSERT INTO vorma_pcp.historico_horas_tabela_pcp (id_historico_horas_tabela_pcp, id_tabela_pcp, id_linha_producao, data_hora,
                                                  situacao, situacao_historico, usuario)
SELECT id_tabela_pcp, id_tabela_pcp, id_linha_producao, CAST(erp_sysdate() AS INTEGER), 'I', 'S', 'VORMA_DEMO'
  FROM vorma_pcp.tabela_pcp
 WHERE data_programacao IS NOT NULL;
