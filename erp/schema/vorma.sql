-- Schema VORMA: system configuration, IN-list scratch rows,
-- the companies each database user may work for, and operator texts for database errors.
-- Types follow Oracle's (NUMBER: numeric affinity; VARCHAR2/CHAR/CLOB: text; DATE: a day
-- number since 1899-12-30, the fraction being the time of day).

-- System-wide settings: one row, any column read by name.
CREATE TABLE config_vorma (
    id_config_vorma NUMBER(1) DEFAULT 1 NOT NULL PRIMARY KEY CHECK (id_config_vorma = 1),
    nome_sistema VARCHAR2(60),
    versao_banco VARCHAR2(20),
    utiliza_rendimento NUMBER(1) DEFAULT 0 NOT NULL,
    utiliza_controle_producao NUMBER(1) DEFAULT 0 NOT NULL,
    idioma_padrao NUMBER(4),
    dias_manter_producao_automatica NUMBER(4)
);

-- VORMA.CLAUSULA_IN, the IN-list rows, belongs to each session: see session.sql.

-- Companies a database user may work for (users in upper case, as USER returns them).
CREATE TABLE usuario_empresa (
    usuario VARCHAR2(30) NOT NULL,
    codigo_empresa NUMBER(4) NOT NULL, -- vorma_fis.empresa
    PRIMARY KEY (usuario, codigo_empresa)
);

-- The companies of the session user: "codigo_empresa in (select codigo_empresa from
-- vorma.empresas_permitidas)". erp_user() is the session user of a set-up connection.
CREATE VIEW empresas_permitidas AS
    SELECT usuario, codigo_empresa FROM usuario_empresa WHERE usuario = erp_user();

-- Operator texts for database errors, keyed by the constraint or trigger name an Oracle error
-- carries (for pkg_erro.mensagem_erro; an error without a row is shown as it is).
CREATE TABLE erro_mensagem (
    nome_objeto VARCHAR2(128) NOT NULL PRIMARY KEY,
    mensagem VARCHAR2(2000) NOT NULL
);
