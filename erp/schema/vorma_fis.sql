-- Schema VORMA_FIS: companies (legal name, SIF registration, logo) and the accounting
-- inconsistencies the on-line accounting records when a posting fails.

CREATE TABLE empresa (
    codigo_empresa NUMBER(4) NOT NULL PRIMARY KEY,
    razao_social VARCHAR2(100) NOT NULL,
    nome_fantasia VARCHAR2(60),
    cnpj VARCHAR2(18),
    inscricao_estadual VARCHAR2(20),
    sif VARCHAR2(10), -- federal inspection registration, printed on labels
    endereco VARCHAR2(100),
    cidade VARCHAR2(60),
    uf CHAR(2),
    logotipo BLOB, -- bitmap image
    ativa NUMBER(1) DEFAULT 1 NOT NULL
);

-- Filled by pkg_inconsistencia_contabil.grava_inconsistencia, emptied after display.
CREATE TABLE inconsistencia_contabilizacao (
    id_inconsistencia_contabilizacao INTEGER PRIMARY KEY,
    codigo_empresa NUMBER(4),
    data DATE,
    chave NUMBER,
    especie VARCHAR2(10),
    documento VARCHAR2(30),
    descricao_erro VARCHAR2(4000)
);
