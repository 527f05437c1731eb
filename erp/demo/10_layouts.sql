-- Label layouts of the demo plant.
--   1 template layout (novo_layout 1): the box label, ZPL for 203, 300 and 600 dpi with
--     <<COLUMN>> placeholders filled from its SQL over the standard label parameters; its gross
--     weight is the net weight plus the box's and the packaging's tare.
--   2 field-list layout: the same label as records of fields over its SQL; record 4 is a
--     fixed-width record, the weights are formatted by the fields' masks.
--   3 template layout: the error label of a rejected box, keyed by its cycle log row.
-- Layout SQL is Oracle SQL, run through the translator like every statement of the station.
INSERT INTO vorma_ven.layout_exp (id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, sql, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi, novo_layout, ativo)
VALUES (1,
        'ETIQUETA TESTEIRA CAIXA (ZPL)',
        'ETQ',
        'ZPL',
        'CAIXA',
        14,
        'SELECT e.razao_social AS RAZAO_SOCIAL,
       e.sif AS SIF,
       nvl(pp.descricao, p.descricao) AS DESCRICAO,
       p.codigo_produto AS CODIGO_PRODUTO,
       :QUANTIDADE AS QUANTIDADE,
       :NUMERO_LOTE AS NUMERO_LOTE,
       trim(to_char(:PESO_LIQUIDO, ''9990D000'', ''NLS_NUMERIC_CHARACTERS='''',.'''''')) AS PESO_LIQUIDO,
       trim(to_char(:PESO_LIQUIDO + nvl(:TARA_CAIXA, 0) + nvl(:TARA_EMBALAGEM, 0), ''9990D000'', ''NLS_NUMERIC_CHARACTERS='''',.'''''')) AS PESO_BRUTO,
       to_char(:DATA_PRODUCAO, ''DD/MM/YYYY'') AS DATA_PRODUCAO,
       to_char(:DATA_VALIDADE, ''DD/MM/YYYY'') AS DATA_VALIDADE,
       decode(p.temperatura, ''C'', ''congelado a -18 C'', ''resfriado de 0 a 4 C'') AS CONSERVACAO,
       :NUMERO_CAIXA AS NUMERO_CAIXA
  FROM vorma_ven.produto p
  JOIN vorma_fis.empresa e ON e.codigo_empresa = :CODIGO_EMPRESA
  LEFT JOIN vorma_ven.produto_pcp pp ON pp.sequencial_produto = p.sequencial_produto AND pp.id_idioma = :ID_IDIOMA
 WHERE p.codigo_produto = :CODIGO_PRODUTO',
        '^XA
^CI28
^PW812
^LL609
^FO20,20^GB772,569,3^FS
^FO40,40^A0N,34,34^FD<<RAZAO_SOCIAL>>^FS
^FO40,82^A0N,26,26^FDSIF <<SIF>>   Lote <<NUMERO_LOTE>>^FS
^FO40,130^A0N,44,44^FD<<DESCRICAO>>^FS
^FO40,190^A0N,28,28^FDProduto: <<CODIGO_PRODUTO>>   Pecas: <<QUANTIDADE>>^FS
^FO40,232^A0N,40,40^FDPeso liquido: <<PESO_LIQUIDO>> kg^FS
^FO40,282^A0N,28,28^FDPeso bruto: <<PESO_BRUTO>> kg^FS
^FO40,324^A0N,28,28^FDProducao: <<DATA_PRODUCAO>>   Validade: <<DATA_VALIDADE>>^FS
^FO40,372^A0N,24,24^FDConservar <<CONSERVACAO>>^FS
^FO90,420^BY3^BCN,110,Y,N,N^FD<<NUMERO_CAIXA>>^FS
^XZ',
        '^XA
^CI28
^PW1218
^LL914
^FO30,30^GB1158,854,4^FS
^FO60,60^A0N,51,51^FD<<RAZAO_SOCIAL>>^FS
^FO60,123^A0N,39,39^FDSIF <<SIF>>   Lote <<NUMERO_LOTE>>^FS
^FO60,195^A0N,66,66^FD<<DESCRICAO>>^FS
^FO60,285^A0N,42,42^FDProduto: <<CODIGO_PRODUTO>>   Pecas: <<QUANTIDADE>>^FS
^FO60,348^A0N,60,60^FDPeso liquido: <<PESO_LIQUIDO>> kg^FS
^FO60,423^A0N,42,42^FDPeso bruto: <<PESO_BRUTO>> kg^FS
^FO60,486^A0N,42,42^FDProducao: <<DATA_PRODUCAO>>   Validade: <<DATA_VALIDADE>>^FS
^FO60,558^A0N,36,36^FDConservar <<CONSERVACAO>>^FS
^FO135,630^BY4^BCN,165,Y,N,N^FD<<NUMERO_CAIXA>>^FS
^XZ',
        '^XA
^CI28
^PW2436
^LL1827
^FO60,60^GB2316,1707,9^FS
^FO120,120^A0N,102,102^FD<<RAZAO_SOCIAL>>^FS
^FO120,246^A0N,78,78^FDSIF <<SIF>>   Lote <<NUMERO_LOTE>>^FS
^FO120,390^A0N,132,132^FD<<DESCRICAO>>^FS
^FO120,570^A0N,84,84^FDProduto: <<CODIGO_PRODUTO>>   Pecas: <<QUANTIDADE>>^FS
^FO120,696^A0N,120,120^FDPeso liquido: <<PESO_LIQUIDO>> kg^FS
^FO120,846^A0N,84,84^FDPeso bruto: <<PESO_BRUTO>> kg^FS
^FO120,972^A0N,84,84^FDProducao: <<DATA_PRODUCAO>>   Validade: <<DATA_VALIDADE>>^FS
^FO120,1116^A0N,72,72^FDConservar <<CONSERVACAO>>^FS
^FO270,1260^BY9^BCN,330,Y,N,N^FD<<NUMERO_CAIXA>>^FS
^XZ',
        1,
        1);
INSERT INTO vorma_ven.layout_exp (id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, sql, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi, novo_layout, ativo)
VALUES (2,
        'ETIQUETA TESTEIRA CAIXA (CAMPOS)',
        'ETQ',
        'TXT',
        'CAIXA',
        14,
        'SELECT e.razao_social AS RAZAO_SOCIAL,
       e.sif AS SIF,
       nvl(pp.descricao, p.descricao) AS DESCRICAO,
       p.codigo_produto AS CODIGO_PRODUTO,
       p.peso_liquido AS PESO_NOMINAL,
       :PESO AS PESO,
       :QUANTIDADE AS QUANTIDADE,
       to_char(:DATA_PRODUCAO, ''DD/MM/YYYY'') AS PRODUCAO,
       to_char(:DATA_VALIDADE, ''DD/MM/YYYY'') AS VALIDADE,
       :NUMERO_CAIXA AS NUMERO_CAIXA
  FROM vorma_ven.produto p
  JOIN vorma_fis.empresa e ON e.codigo_empresa = :CODIGO_EMPRESA
  LEFT JOIN vorma_ven.produto_pcp pp ON pp.sequencial_produto = p.sequencial_produto AND pp.id_idioma = :ID_IDIOMA
 WHERE p.codigo_produto = :CODIGO_PRODUTO',
        NULL,
        NULL,
        NULL,
        0,
        1);
INSERT INTO vorma_ven.layout_exp (id_layout_exp, descricao, prefixo, extensao, tipo, id_idioma, sql, layout_etiqueta, layout_etiqueta_300dpi, layout_etiqueta_600dpi, novo_layout, ativo)
VALUES (3,
        'ETIQUETA DE ERRO DA PRODUCAO AUTOMATICA',
        'ETQ',
        'ZPL',
        'ERRO',
        14,
        'SELECT pa.id_producao_automatica AS ID_LOG,
       pa.mensagem_erro AS MENSAGEM,
       to_char(pa.data_criacao, ''DD/MM/YYYY HH24:MI:SS'') AS DATA_HORA,
       nvl(l.descricao, '' '') AS LINHA,
       :NUMERO_CAIXA AS NUMERO_CAIXA
  FROM vorma_pcp.producao_automatica pa
  LEFT JOIN vorma_pcp.linha_producao l ON l.id_linha_producao = pa.id_linha_producao
 WHERE pa.id_producao_automatica = :NUMERO_CAIXA',
        '^XA
^CI28
^PW812
^LL609
^FO20,20^GB772,569,6^FS
^FO40,40^A0N,90,90^FDCAIXA REJEITADA^FS
^FO40,150^A0N,28,28^FD<<DATA_HORA>>   <<LINHA>>^FS
^FO40,200^FB730,4,6,L^A0N,30,30^FD<<MENSAGEM>>^FS
^FO40,350^A0N,28,28^FDRegistro <<NUMERO_CAIXA>>^FS
^FO90,400^BY3^BCN,110,Y,N,N^FD<<NUMERO_CAIXA>>^FS
^XZ',
        '^XA
^CI28
^PW1218
^LL914
^FO30,30^GB1158,854,9^FS
^FO60,60^A0N,135,135^FDCAIXA REJEITADA^FS
^FO60,225^A0N,42,42^FD<<DATA_HORA>>   <<LINHA>>^FS
^FO60,300^FB1095,4,9,L^A0N,45,45^FD<<MENSAGEM>>^FS
^FO60,525^A0N,42,42^FDRegistro <<NUMERO_CAIXA>>^FS
^FO135,600^BY4^BCN,165,Y,N,N^FD<<NUMERO_CAIXA>>^FS
^XZ',
        '^XA
^CI28
^PW2436
^LL1827
^FO60,60^GB2316,1707,18^FS
^FO120,120^A0N,270,270^FDCAIXA REJEITADA^FS
^FO120,450^A0N,84,84^FD<<DATA_HORA>>   <<LINHA>>^FS
^FO120,600^FB2190,4,18,L^A0N,90,90^FD<<MENSAGEM>>^FS
^FO120,1050^A0N,84,84^FDRegistro <<NUMERO_CAIXA>>^FS
^FO270,1200^BY9^BCN,330,Y,N,N^FD<<NUMERO_CAIXA>>^FS
^XZ',
        1,
        1);

INSERT INTO vorma_ven.layout_exp_registro (id_layout_exp_registro, id_layout_exp, ordem, fixo, descricao) VALUES
    (1, 2, 1, 0, 'Inicio'),
    (2, 2, 2, 0, 'Empresa'),
    (3, 2, 3, 0, 'Produto'),
    (4, 2, 4, 1, 'Codigo e pecas'),
    (5, 2, 5, 0, 'Peso'),
    (6, 2, 6, 0, 'Datas'),
    (7, 2, 7, 0, 'Codigo de barras'),
    (8, 2, 8, 0, 'Fim');

INSERT INTO vorma_ven.layout_exp_campo (id_layout_exp_campo, id_layout_exp_registro, ordem, tipo, formato, tamanho, conteudo,
                                       nome, elimina_espaco_vazio) VALUES
    (1, 1, 1, 'C', NULL, NULL, '^XA', 'inicio', 0),
    (2, 1, 2, 'C', NULL, NULL, '^CI28^PW812^LL609', 'configuracao', 0),
    (3, 2, 1, 'C', NULL, NULL, '^FO40,40^A0N,34,34^FD', NULL, 0),
    (4, 2, 2, 'V', NULL, NULL, 'RAZAO_SOCIAL', 'empresa', 0),
    (5, 2, 3, 'C', NULL, NULL, '   SIF ', NULL, 0),
    (6, 2, 4, 'V', NULL, NULL, 'SIF', 'sif', 1),
    (7, 2, 5, 'C', NULL, NULL, '^FS', NULL, 0),
    (8, 3, 1, 'C', NULL, NULL, '^FO40,110^A0N,44,44^FD', NULL, 0),
    (9, 3, 2, 'V', NULL, NULL, 'DESCRICAO', 'descricao', 1),
    (10, 3, 3, 'C', NULL, NULL, '^FS', NULL, 0),
    (11, 4, 1, 'C', NULL, 30, '^FO40,170^A0N,28,28^FDProduto:', NULL, 0),
    (12, 4, 2, 'V', '999999990', 10, 'CODIGO_PRODUTO', 'codigo', 0),
    (13, 4, 3, 'C', NULL, 7, 'Pecas:', NULL, 0),
    (14, 4, 4, 'V', '90', 3, 'QUANTIDADE', 'pecas', 0),
    (15, 4, 5, 'C', NULL, 3, '^FS', NULL, 1),
    (16, 5, 1, 'C', NULL, NULL, '^FO40,212^A0N,40,40^FDPeso liquido: ', NULL, 0),
    (17, 5, 2, 'V', '9990D000', NULL, 'PESO', 'peso', 1),
    (18, 5, 3, 'C', NULL, NULL, ' kg (nominal ', NULL, 0),
    (19, 5, 4, 'V', '9990D0', NULL, 'PESO_NOMINAL', 'peso nominal', 1),
    (20, 5, 5, 'C', NULL, NULL, ' kg)^FS', NULL, 0),
    (21, 6, 1, 'C', NULL, NULL, '^FO40,270^A0N,28,28^FDProducao: ', NULL, 0),
    (22, 6, 2, 'V', NULL, NULL, 'PRODUCAO', 'producao', 1),
    (23, 6, 3, 'C', NULL, NULL, '   Validade: ', NULL, 0),
    (24, 6, 4, 'V', NULL, NULL, 'VALIDADE', 'validade', 1),
    (25, 6, 5, 'C', NULL, NULL, '^FS', NULL, 0),
    (26, 7, 1, 'C', NULL, NULL, '^FO90,330^BY3^BCN,110,Y,N,N^FD', NULL, 0),
    (27, 7, 2, 'V', NULL, NULL, 'NUMERO_CAIXA', 'numero da caixa', 1),
    (28, 7, 3, 'C', NULL, NULL, '^FS', NULL, 0),
    (29, 8, 1, 'C', NULL, NULL, '^XZ', 'fim', 0);
