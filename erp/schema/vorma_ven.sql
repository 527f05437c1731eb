-- Schema VORMA_VEN: products (with their product line, packaging, label texts per language),
-- label layouts (template ZPL layouts and field-list layouts with records and fields), sale
-- orders, customers and the receiving of bought products.

CREATE TABLE idioma (
    id_idioma NUMBER(4) NOT NULL PRIMARY KEY,
    descricao VARCHAR2(40) NOT NULL
);

-- Product lines; origem is the origin a box of the line's products takes ('P' deboning
-- production, 'E', 'M' slaughter, 'I' industrialised, 'T' ...).
CREATE TABLE linha (
    sequencial_linha NUMBER(6) NOT NULL PRIMARY KEY,
    descricao VARCHAR2(60) NOT NULL,
    origem CHAR(1) NOT NULL
);

-- Packaging: peso is the packaging (box) weight in kg.
CREATE TABLE embalagem (
    id_embalagem NUMBER(6) NOT NULL PRIMARY KEY,
    descricao VARCHAR2(60) NOT NULL,
    peso NUMBER(10,3) DEFAULT 0 NOT NULL
);

-- Products. codigo_produto is the number printed in bar codes (at most 9 digits); the key of
-- every other table is sequencial_produto. Weights in kg. tara_producao: 0 means "the box's own
-- total tare". tipo_unidade_medida: 'U' planned in units, 'P' by weight. tipo_peso_padrao 'V':
-- standard weight within peso_liquido - variacao_peso_padrao_minimo .. + maximo. With
-- utiliza_embalagem_plastica = 1 each piece is wrapped in peso_embalagem_plastica kg of plastic.
CREATE TABLE produto (
    sequencial_produto NUMBER(10) NOT NULL PRIMARY KEY,
    codigo_produto NUMBER(9) NOT NULL UNIQUE,
    descricao VARCHAR2(100) NOT NULL,
    codigo_barra VARCHAR2(14),
    sequencial_linha NUMBER(6) NOT NULL REFERENCES linha (sequencial_linha),
    codigo_material NUMBER(10) NOT NULL, -- vorma_mat.material
    id_embalagem NUMBER(6) REFERENCES embalagem (id_embalagem),
    utiliza_embalagem_plastica NUMBER(1) DEFAULT 0 NOT NULL,
    peso_embalagem_plastica NUMBER(10,3) DEFAULT 0,
    id_grupo NUMBER(6), -- vorma_pcp.grupo
    codigo_almoxarifado NUMBER(6), -- vorma_mat.almoxarifado
    codigo_unidade_medida VARCHAR2(6) DEFAULT 'KG',
    tipo_unidade_medida CHAR(1) DEFAULT 'P',
    especie_volume VARCHAR2(10) DEFAULT 'CX',
    quantidade_embalagem NUMBER(6) DEFAULT 1,
    embalagem_individual NUMBER(1) DEFAULT 0,
    embalagem_coletiva NUMBER(1) DEFAULT 0,
    peso_liquido NUMBER(12,3) DEFAULT 0 NOT NULL,
    peso_bruto NUMBER(12,3) DEFAULT 0 NOT NULL,
    tara_producao NUMBER(10,3) DEFAULT 0 NOT NULL,
    permite_peso_padrao NUMBER(1) DEFAULT 0 NOT NULL,
    tipo_peso_padrao CHAR(1),
    valida_producao_peso_padrao NUMBER(1) DEFAULT 0,
    variacao_peso_padrao_minimo NUMBER(10,3) DEFAULT 0,
    variacao_peso_padrao_maximo NUMBER(10,3) DEFAULT 0,
    limite_minimo_peso NUMBER(12,3),
    limite_maximo_peso NUMBER(12,3),
    qtd_minima_pecas NUMBER(4),
    qtd_maxima_pecas NUMBER(4),
    tipo_classificacao VARCHAR2(3), -- 'CCO': hung on a trolley (carretilha) and hook rack
    utiliza_gancheira NUMBER(1) DEFAULT 0,
    tara_gancheira NUMBER(10,3) DEFAULT 0,
    tara_carretilha NUMBER(10,3) DEFAULT 0,
    dias_validade NUMBER(4),
    calcula_validade_sobre CHAR(1) DEFAULT 'E', -- 'E' from the label date, 'A' from slaughter
    dias_congelamento NUMBER(4),
    exige_etiqueta_interna NUMBER(1) DEFAULT 0 NOT NULL,
    temperatura CHAR(1) DEFAULT 'R', -- 'R' chilled, 'C' frozen
    ativo NUMBER(1) DEFAULT 1 NOT NULL
);

-- Product descriptions per label language.
CREATE TABLE produto_pcp (
    sequencial_produto NUMBER(10) NOT NULL REFERENCES produto (sequencial_produto),
    id_idioma NUMBER(4) NOT NULL REFERENCES idioma (id_idioma),
    descricao VARCHAR2(100) NOT NULL,
    descricao_etiqueta VARCHAR2(200),
    PRIMARY KEY (sequencial_produto, id_idioma)
);

-- Label layouts. novo_layout = 1: a template layout, ZPL text with <<COLUMN>> placeholders per
-- printer resolution filled from the rows of sql. Otherwise a field-list layout: records
-- (layout_exp_registro) of fields (layout_exp_campo) over the rows of sql.
CREATE TABLE layout_exp (
    id_layout_exp NUMBER(10) NOT NULL PRIMARY KEY,
    descricao VARCHAR2(100) NOT NULL,
    prefixo VARCHAR2(20),
    extensao VARCHAR2(10),
    tipo VARCHAR2(10),
    id_idioma NUMBER(4) REFERENCES idioma (id_idioma),
    sql CLOB,
    layout_etiqueta CLOB, -- ZPL for 203 dpi
    layout_etiqueta_300dpi CLOB,
    layout_etiqueta_600dpi CLOB,
    novo_layout NUMBER(1),
    ativo NUMBER(1) DEFAULT 1 NOT NULL,
    data_utilizacao DATE, -- stamped by pkg_layout_exp.setar_data_utilizacao
    usuario_utilizacao VARCHAR2(30)
);

CREATE TABLE layout_exp_registro (
    id_layout_exp_registro NUMBER(10) NOT NULL PRIMARY KEY,
    id_layout_exp NUMBER(10) NOT NULL REFERENCES layout_exp (id_layout_exp),
    ordem NUMBER(4) NOT NULL,
    fixo NUMBER(1) DEFAULT 0 NOT NULL, -- 1: every field padded to its size
    descricao VARCHAR2(60)
);

-- tipo: 'V' a column of the layout's sql, 'U' a column carrying hex-encoded UTF-16 text,
-- anything else a constant text (conteudo).
CREATE TABLE layout_exp_campo (
    id_layout_exp_campo NUMBER(10) NOT NULL PRIMARY KEY,
    id_layout_exp_registro NUMBER(10) NOT NULL REFERENCES layout_exp_registro (id_layout_exp_registro),
    ordem NUMBER(4) NOT NULL,
    tipo CHAR(1) NOT NULL,
    formato VARCHAR2(60),
    tamanho NUMBER(4),
    conteudo VARCHAR2(4000),
    nome VARCHAR2(60),
    elimina_espaco_vazio NUMBER(1) DEFAULT 0 NOT NULL
);

CREATE TABLE cliente (
    codigo_cliente NUMBER(10) NOT NULL PRIMARY KEY,
    razao_social VARCHAR2(100) NOT NULL,
    pais VARCHAR2(40)
);

-- Sale orders; the destination (vorma_pec.destino_abate) decides lot separation, sampling
-- and piece control of the boxes produced for it.
CREATE TABLE ordem_venda (
    id_ordem_venda NUMBER(10) NOT NULL PRIMARY KEY,
    codigo_empresa NUMBER(4) NOT NULL, -- vorma_fis.empresa
    codigo_cliente NUMBER(10) REFERENCES cliente (codigo_cliente),
    id_destino_abate NUMBER(6), -- vorma_pec.destino_abate
    data_emissao DATE,
    data_entrega DATE,
    situacao CHAR(1) DEFAULT 'A' NOT NULL,
    observacao VARCHAR2(200)
);

-- Receiving of bought products (raw material whose boxes are traced back to it).
CREATE TABLE recepcao_produto (
    id_recepcao_produto NUMBER(10) NOT NULL PRIMARY KEY,
    id_ordem_recebimento NUMBER(10) NOT NULL,
    codigo_empresa NUMBER(4) NOT NULL,
    data_recepcao DATE NOT NULL,
    tipo_documento VARCHAR2(10),
    numero_certificado VARCHAR2(30),
    sif VARCHAR2(10)
);
