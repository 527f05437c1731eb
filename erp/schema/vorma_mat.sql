-- Schema VORMA_MAT: materials (the stock item behind each product), warehouses, the material
-- parameters of each company and the stock movement types.

CREATE TABLE almoxarifado (
    codigo_almoxarifado NUMBER(6) NOT NULL PRIMARY KEY,
    codigo_empresa NUMBER(4) NOT NULL, -- vorma_fis.empresa
    descricao VARCHAR2(60) NOT NULL,
    ativo NUMBER(1) DEFAULT 1 NOT NULL
);

CREATE TABLE material (
    codigo_material NUMBER(10) NOT NULL PRIMARY KEY,
    descricao VARCHAR2(100) NOT NULL,
    codigo_unidade_medida VARCHAR2(6) DEFAULT 'KG',
    codigo_almoxarifado NUMBER(6) REFERENCES almoxarifado (codigo_almoxarifado),
    id_layout_exp NUMBER(10), -- vorma_ven.layout_exp: the box label when the order item names none
    ativo NUMBER(1) DEFAULT 1 NOT NULL
);

-- One row per company.
CREATE TABLE parametro_materiais (
    codigo_empresa NUMBER(4) NOT NULL PRIMARY KEY,
    dias_futuros_estoque NUMBER(4) -- latest production date accepted, in days from today
);

-- Movement types; codigo_especie is the movement kind booked with each box ("PRD", ...).
CREATE TABLE tipo_movimentacao (
    codigo_tipo_movimentacao NUMBER(6) NOT NULL PRIMARY KEY,
    descricao VARCHAR2(60) NOT NULL,
    codigo_especie VARCHAR2(5) NOT NULL,
    entrada_saida CHAR(1) DEFAULT 'E' NOT NULL CHECK (entrada_saida IN ('E', 'S'))
);
