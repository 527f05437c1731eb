-- Schema VORMA_PEC: slaughter. Slaughter parameters per company, slaughter destinations (lot
-- separation, sampling and piece control of the boxes made for them), cattle purchase orders,
-- slaughter lots and records, carcass and deboning weighings.

CREATE TABLE parametros (
    codigo_empresa NUMBER(4) NOT NULL PRIMARY KEY,
    habilitado_ue NUMBER(1) DEFAULT 0 -- plant enabled for the European Union
);

-- Destinations. Lot separation: utiliza_separacao_lote, lots of up to qtde_maxima_kg_lote kg,
-- closed after tempo_parada_lote days without a box; controle_lote_por_op = 1 makes the order's
-- quantity the lot limit. Sampling: utiliza_coleta_lote with the first box, the last box and/or
-- qtde_caixa_coleta_lote boxes spread over the lot. tipo_destino 'D' domestic, 'E' export;
-- modelo_rastreabilidade 'N', 'S', 'B'.
CREATE TABLE destino_abate (
    id_destino_abate NUMBER(6) NOT NULL PRIMARY KEY,
    codigo_empresa NUMBER(4),
    descricao VARCHAR2(60) NOT NULL,
    sigla VARCHAR2(10),
    tipo_destino CHAR(1) DEFAULT 'D' NOT NULL,
    mercado_interno NUMBER(1) DEFAULT 0 NOT NULL,
    modelo_rastreabilidade CHAR(1) DEFAULT 'N',
    utiliza_controle_peca NUMBER(1) DEFAULT 0 NOT NULL,
    data_producao_data_abate NUMBER(1) DEFAULT 0,
    exige_etiqueta_interna NUMBER(1) DEFAULT 0,
    id_familia NUMBER(6), -- vorma_pcp.familia
    utiliza_separacao_lote NUMBER(1) DEFAULT 0 NOT NULL,
    qtde_maxima_kg_lote NUMBER(12,3),
    formatacao_lote VARCHAR2(60), -- mask of the printed lot (pkg_lote_separacao.etiqueta_lote)
    tempo_parada_lote NUMBER(10,4),
    controle_lote_por_op NUMBER(1) DEFAULT 0 NOT NULL,
    utiliza_coleta_lote NUMBER(1) DEFAULT 0 NOT NULL,
    coleta_primeira_caixa_lote NUMBER(1) DEFAULT 0 NOT NULL,
    coleta_ultima_caixa_lote NUMBER(1) DEFAULT 0 NOT NULL,
    coleta_aleatoria_caixa_lote NUMBER(1) DEFAULT 0 NOT NULL,
    qtde_caixa_coleta_lote NUMBER(4) DEFAULT 0 NOT NULL,
    ativo NUMBER(1) DEFAULT 1 NOT NULL
);

CREATE TABLE ordem_compra_gado (
    id_ordem_compra_gado NUMBER(10) NOT NULL PRIMARY KEY,
    codigo_empresa NUMBER(4) NOT NULL,
    data_abate DATE NOT NULL,
    fornecedor VARCHAR2(100),
    quantidade_cabecas NUMBER(6)
);

CREATE TABLE lote_abate (
    id_lote_abate NUMBER(10) NOT NULL PRIMARY KEY,
    id_ordem_compra_gado NUMBER(10) REFERENCES ordem_compra_gado (id_ordem_compra_gado),
    codigo_empresa NUMBER(4) NOT NULL,
    data_abate DATE NOT NULL,
    numero_lote NUMBER(6),
    quantidade_cabecas NUMBER(6)
);

-- Slaughter records (one animal); cracha is the badge code, resultado_classificacao the
-- traceability classification ('EX' export, 'NR', ...).
CREATE TABLE registro_abate (
    id_registro_abate NUMBER(12) NOT NULL PRIMARY KEY,
    codigo_empresa NUMBER(4) NOT NULL,
    id_lote_abate NUMBER(10) REFERENCES lote_abate (id_lote_abate),
    data_abate DATE NOT NULL,
    sequencia_abate NUMBER(6),
    cracha VARCHAR2(20),
    sexo VARCHAR2(2),
    resultado_classificacao VARCHAR2(2),
    imprimiu NUMBER(1) DEFAULT 0,
    segunda_via NUMBER(1) DEFAULT 0,
    usuario_segunda_via VARCHAR2(30)
);
CREATE INDEX registro_abate_cracha ON registro_abate (codigo_empresa, data_abate, cracha);

-- Carcass weighings (banda: carcass half).
CREATE TABLE carcaca_pesagem (
    id_carcaca_pesagem NUMBER(12) NOT NULL PRIMARY KEY,
    id_registro_abate NUMBER(12) NOT NULL REFERENCES registro_abate (id_registro_abate),
    id_lote_abate NUMBER(10) REFERENCES lote_abate (id_lote_abate),
    codigo_empresa NUMBER(4) NOT NULL,
    banda NUMBER(1),
    peso NUMBER(10,3),
    data_pesagem DATE
);

-- Raw material weighed into deboning production orders (vorma_pcp.ordem_producao).
CREATE TABLE pesagem_desossa (
    id_pesagem_desossa NUMBER(12) NOT NULL PRIMARY KEY,
    id_ordem_producao NUMBER(10) NOT NULL, -- vorma_pcp.ordem_producao
    codigo_empresa NUMBER(4) NOT NULL,
    sequencial_produto NUMBER(10) NOT NULL, -- vorma_ven.produto
    quantidade NUMBER(6) DEFAULT 1,
    peso NUMBER(10,3),
    data_pesagem DATE
);
