-- Schema VORMA_PCP: production. Lines and their users and processes, company production
-- parameters, production orders (tabela_pcp) and their items, lot parameters, pre-labels, box
-- records (lote_entrada) with their slaughter lots, second copies and stock current account,
-- separation lots, the automatic production log, station scale parameters, shelves, internal
-- labels, product groups and families, receiving of tracked items, order hour history.
-- Sequences live in main.erp_sequence ("vorma_pcp.sq_...").

-- Production lines. tipo_processo: 'D' deboning, 'M' slaughter, 'E', 'I', 'T', 'RE', 'RP'.
-- fornecedor_esteira_automat: the conveyor supplier, "Torfresma", "Aplipack", "Asuan", or Null
-- for a plain station (serial bar-code reader and scale). timeout_pesagem in milliseconds.
-- host/port_automatizacao: the Aplipack server the station connects to, or the port on which
-- the station listens for the Torfresma client.
CREATE TABLE linha_producao (
    id_linha_producao NUMBER(6) NOT NULL PRIMARY KEY,
    codigo_empresa NUMBER(4) NOT NULL, -- vorma_fis.empresa
    descricao VARCHAR2(60) NOT NULL,
    ativa NUMBER(1) DEFAULT 1 NOT NULL,
    tipo_processo VARCHAR2(2) NOT NULL,
    codigo_fabrica VARCHAR2(10), -- factory code, digits; appended to box numbers on request
    codigo_almoxarifado_producao NUMBER(6), -- vorma_mat.almoxarifado
    utiliza_esteira_automatizada NUMBER(1) DEFAULT 0 NOT NULL,
    fornecedor_esteira_automat VARCHAR2(20),
    host_automatizacao VARCHAR2(100),
    port_automatizacao NUMBER(5),
    timeout_pesagem NUMBER(8) DEFAULT 7000,
    imprime_etiqueta_erro NUMBER(1) DEFAULT 0 NOT NULL,
    id_layout_pre_etq_erro NUMBER(10), -- vorma_ven.layout_exp
    id_layout_pre_etq_produto NUMBER(10),
    id_layout_pre_etq_quantidade NUMBER(10),
    id_layout_etq_entrada_desossa NUMBER(10),
    desativar_controle_pc_produz NUMBER(1) DEFAULT 0 NOT NULL,
    permite_selecionar_op NUMBER(1) DEFAULT 0 NOT NULL,
    lote_abate_etiqueta_op_destino NUMBER(1) DEFAULT 0,
    informar_qtde_pecas NUMBER(1) DEFAULT 0,
    possui_etapas_producao NUMBER(1) DEFAULT 0,
    localiza_op_said_prod_codbarra NUMBER(1) DEFAULT 0,
    identifica_produto_produzir NUMBER(1) DEFAULT 0,
    permite_alt_dt_impres_sd_prd NUMBER(1) DEFAULT 0
);

-- Lines a database user may run (usuario upper case, as TRIM(USER) gives it).
CREATE TABLE usuario_linha_producao (
    usuario VARCHAR2(30) NOT NULL,
    id_linha_producao NUMBER(6) NOT NULL REFERENCES linha_producao (id_linha_producao),
    PRIMARY KEY (usuario, id_linha_producao)
);

CREATE TABLE processo (
    id_processo NUMBER(6) NOT NULL PRIMARY KEY,
    descricao VARCHAR2(60) NOT NULL
);

-- Processes of a line; pesagem_entrada/saida 'A' automatic, 'M' manual.
CREATE TABLE linha_producao_processo (
    id_linha_producao_processo NUMBER(8) NOT NULL PRIMARY KEY,
    id_linha_producao NUMBER(6) NOT NULL REFERENCES linha_producao (id_linha_producao),
    id_processo NUMBER(6) NOT NULL REFERENCES processo (id_processo),
    sequencia NUMBER(4) NOT NULL,
    pesagem_entrada CHAR(1) DEFAULT 'M' NOT NULL,
    pesagem_saida CHAR(1) DEFAULT 'M' NOT NULL,
    agrupar VARCHAR2(10),
    imprimir_etiqueta NUMBER(1) DEFAULT 1,
    codigo_almoxarifado NUMBER(6)
);

-- Production parameters, one row per company. producao, reprocessamento, reclassificacao,
-- miudos, desossa: movement types (vorma_mat.tipo_movimentacao). hora_inicio_dia: a DATE whose
-- time of day starts the production day (boxes made before it belong to the day before).
-- id_tabela_pcp: the company's default (generic) production order.
CREATE TABLE parametros (
    codigo_empresa NUMBER(4) NOT NULL PRIMARY KEY,
    producao NUMBER(6),
    reprocessamento NUMBER(6),
    reclassificacao NUMBER(6),
    miudos NUMBER(6),
    desossa NUMBER(6),
    tipo_mov_industrializado NUMBER(6),
    hora_inicio_dia DATE,
    id_tabela_pcp NUMBER(10),
    utiliza_controle_producao NUMBER(1) DEFAULT 0 NOT NULL,
    atualiza_tara_embalagem NUMBER(1) DEFAULT 0,
    informar_layout_reprocesso NUMBER(1) DEFAULT 0,
    impressao_automatica_producao NUMBER(1) DEFAULT 0,
    impressao_automatica_miudos NUMBER(1) DEFAULT 0,
    impressao_automatica_tendal NUMBER(1) DEFAULT 0,
    sql_carne_com_osso CLOB,
    utiliza_estocagem_producao NUMBER(1) DEFAULT 0,
    utiliza_estocagem_miudos NUMBER(1) DEFAULT 0,
    tara_carretilha NUMBER(10,3) DEFAULT 0,
    tara_gancheira NUMBER(10,3) DEFAULT 0,
    desmontar_pallet_ler_etq_exp NUMBER(1) DEFAULT 0,
    imprime_lote_abate_testeira NUMBER(1) DEFAULT 0,
    utiliza_controle_paradas NUMBER(1) DEFAULT 0,
    id_motivo_estorno NUMBER(6)
);

-- Box numbering, one row per company: formato_numero_caixa is a number mask (empty: the
-- default "00000000"); imprime_empresa = 1 appends the line's factory code as "000".
CREATE TABLE parametro_numero_etiqueta (
    codigo_empresa NUMBER(4) NOT NULL PRIMARY KEY,
    formato_numero_caixa VARCHAR2(30),
    imprime_empresa NUMBER(1) DEFAULT 0 NOT NULL
);

-- Lot parameters of order items; operacao_lote 'RP' reprocessing, 'RC' reclassification.
CREATE TABLE parametro_lote (
    id_parametro_lote NUMBER(10) NOT NULL PRIMARY KEY,
    codigo_empresa NUMBER(4) NOT NULL,
    numero_lote NUMBER(10) NOT NULL,
    operacao_lote VARCHAR2(2),
    descricao VARCHAR2(60),
    data_lote DATE,
    ativo NUMBER(1) DEFAULT 1 NOT NULL
);

-- Production orders. situacao 'A' active, 'C' concluded, 'P' paused, 'E' closed. An order
-- without data_programacao is generic. operacao 'P' production.
CREATE TABLE tabela_pcp (
    id_tabela_pcp NUMBER(10) NOT NULL PRIMARY KEY,
    codigo_empresa NUMBER(4) NOT NULL,
    descricao VARCHAR2(100),
    id_linha_producao NUMBER(6) REFERENCES linha_producao (id_linha_producao),
    situacao CHAR(1) DEFAULT 'A' NOT NULL,
    operacao VARCHAR2(2) DEFAULT 'P' NOT NULL,
    origem CHAR(1),
    data_programacao DATE,
    prioridade NUMBER(4) DEFAULT 1 NOT NULL,
    id_ordem_venda NUMBER(10), -- vorma_ven.ordem_venda
    data_criacao DATE,
    usuario_criacao VARCHAR2(30),
    data_fechamento DATE,
    usuario_fechamento VARCHAR2(30),
    data_encerramento DATE
);
CREATE INDEX tabela_pcp_linha ON tabela_pcp (id_linha_producao, situacao);

-- Order items: one product of an order. situacao 'A' active, 'C' concluded, 'P' paused.
-- quantidade_produzir in kg (tipo_unidade_medida 'P') or units ('U'); tolerancia in percent.
-- Piece and weight limits, validity and languages of the item's boxes; id_layout_exp is the box
-- label (Null: none; the material's layout serves only when there is no item).
CREATE TABLE item_tabela_pcp (
    id_item_tabela_pcp NUMBER(10) NOT NULL PRIMARY KEY,
    id_tabela_pcp NUMBER(10) NOT NULL REFERENCES tabela_pcp (id_tabela_pcp),
    sequencial_produto NUMBER(10) NOT NULL, -- vorma_ven.produto
    situacao CHAR(1) DEFAULT 'A' NOT NULL,
    prioridade_producao NUMBER(4) DEFAULT 1 NOT NULL,
    tipo_unidade_medida CHAR(1),
    quantidade_produzir NUMBER(14,3),
    quantidade_produzida NUMBER(14,3) DEFAULT 0,
    tolerancia NUMBER(6,2),
    id_processo NUMBER(6) REFERENCES processo (id_processo),
    id_ordem_venda NUMBER(10), -- vorma_ven.ordem_venda
    id_parametro_lote NUMBER(10) REFERENCES parametro_lote (id_parametro_lote),
    id_idioma NUMBER(4), -- vorma_ven.idioma
    id_layout_exp NUMBER(10), -- vorma_ven.layout_exp
    id_layout_exp_reprocesso NUMBER(10),
    origem CHAR(1),
    data_producao DATE,
    data_etiqueta DATE,
    data_abate DATE,
    dias_validade NUMBER(4),
    dias_congelamento NUMBER(4),
    imprime_validade NUMBER(1),
    sexo VARCHAR2(2),
    qtd_minima_pecas NUMBER(4),
    qtd_maxima_pecas NUMBER(4),
    limite_minimo_peso NUMBER(12,3),
    limite_maximo_peso NUMBER(12,3),
    percentual_variacao_embalagem NUMBER(6,2),
    tara_ordem_producao NUMBER(10,3),
    tara_embalagem NUMBER(10,3),
    fator_rastreabilidade_desossa NUMBER(10,4),
    exige_etiqueta_interna NUMBER(1) DEFAULT 0,
    lote_abate_etiqueta NUMBER(1) DEFAULT 0,
    imprime_etiqueta_pallet NUMBER(1) DEFAULT 0,
    id_layout_etiqueta_pallet NUMBER(10),
    quantidade_produzida_pallet NUMBER(10),
    unidade_produzida_pallet CHAR(1), -- 'C' boxes, else kg
    enderecar_automaticamente NUMBER(1) DEFAULT 0,
    id_endereco_almoxarifado NUMBER(10),
    pallet_distinto NUMBER(1) DEFAULT 0
);
CREATE INDEX item_tabela_pcp_ordem ON item_tabela_pcp (id_tabela_pcp, sequencial_produto);

-- Start/stop history of orders under production control (pkg_historico_horas_tabela_pcp).
-- situacao 'I' started ("Iniciada"), 'P' paused, 'F' finished; situacao_historico 'A'/'S'.
CREATE TABLE historico_horas_tabela_pcp (
    id_historico_horas_tabela_pcp NUMBER(10) NOT NULL PRIMARY KEY,
    id_tabela_pcp NUMBER(10) NOT NULL REFERENCES tabela_pcp (id_tabela_pcp),
    id_linha_producao NUMBER(6),
    data_hora DATE NOT NULL,
    situacao CHAR(1) NOT NULL,
    situacao_historico CHAR(1),
    usuario VARCHAR2(30)
);
CREATE INDEX historico_horas_tab_pcp_ordem ON historico_horas_tabela_pcp (id_tabela_pcp);

-- Production orders of a deboning order (whose raw material is weighed in vorma_pec).
CREATE TABLE ordem_producao (
    id_ordem_producao NUMBER(10) NOT NULL PRIMARY KEY,
    id_tabela_pcp NUMBER(10) NOT NULL REFERENCES tabela_pcp (id_tabela_pcp),
    codigo_empresa NUMBER(4) NOT NULL,
    data_producao DATE,
    situacao CHAR(1) DEFAULT 'A'
);

-- Product groups and families (yield and traceability).
CREATE TABLE familia (
    id_familia NUMBER(6) NOT NULL PRIMARY KEY,
    descricao VARCHAR2(60) NOT NULL
);

CREATE TABLE grupo (
    id_grupo NUMBER(6) NOT NULL PRIMARY KEY,
    descricao VARCHAR2(60) NOT NULL,
    id_familia NUMBER(6) REFERENCES familia (id_familia)
);

-- Materials that are raw material of a family (yield parameter).
CREATE TABLE familia_materia_prima (
    id_familia_materia_prima NUMBER(8) NOT NULL PRIMARY KEY,
    id_familia NUMBER(6) NOT NULL REFERENCES familia (id_familia),
    codigo_material NUMBER(10) NOT NULL -- vorma_mat.material
);

-- Products that are raw material of a group.
CREATE TABLE grupo_materia_prima (
    id_grupo_materia_prima NUMBER(8) NOT NULL PRIMARY KEY,
    id_grupo NUMBER(6) NOT NULL REFERENCES grupo (id_grupo),
    sequencial_produto NUMBER(10) NOT NULL
);

-- Compositions: a product (sequencial_produto) made with the products of a group (id_grupo);
-- read both ways (the groups of a product, the products of a group).
CREATE TABLE familia_composicao_produto (
    id_familia_composicao_produto NUMBER(8) NOT NULL PRIMARY KEY,
    id_familia NUMBER(6) REFERENCES familia (id_familia),
    id_grupo NUMBER(6) NOT NULL REFERENCES grupo (id_grupo),
    sequencial_produto NUMBER(10) NOT NULL
);

-- Separation lots: boxes of one product and production day grouped up to a weight limit.
-- situacao 'A' open, 'F' closed.
CREATE TABLE lote_separacao (
    id_lote_separacao NUMBER(10) NOT NULL PRIMARY KEY,
    codigo_empresa NUMBER(4) NOT NULL,
    data_lote DATE NOT NULL,
    sequencial_produto NUMBER(10) NOT NULL,
    sequencia_lote NUMBER(6) NOT NULL,
    peso_limite_lote NUMBER(14,3),
    peso_produzido NUMBER(14,3) DEFAULT 0,
    total_amostras NUMBER(4) DEFAULT 0,
    situacao CHAR(1) DEFAULT 'A' NOT NULL
);
CREATE INDEX lote_separacao_dia ON lote_separacao (data_lote, sequencial_produto);

-- Pre-labels, printed on the line before a box is weighed. codigo_barras is the 25-character
-- bar code: product code (9 digits), id_pre_etiqueta (10 digits), temperature class, line type,
-- one free character, pieces (2 digits), '%'. id_alfa: the 7-character id the Aplipack conveyor
-- reads. The lot step fills peso_liquido .. id_tabela_pcp; amostra 'S' marks a sample box, to be
-- collected (data_coleta_amostra) before the next box.
CREATE TABLE pre_etiqueta (
    id_pre_etiqueta NUMBER(10) NOT NULL PRIMARY KEY,
    id_alfa VARCHAR2(10) UNIQUE,
    id_linha_producao NUMBER(6) NOT NULL REFERENCES linha_producao (id_linha_producao),
    sequencial_produto NUMBER(10), -- vorma_ven.produto
    codigo_barras VARCHAR2(25),
    data_criacao DATE,
    usuario_criacao VARCHAR2(30),
    peso_liquido NUMBER(12,3),
    tara NUMBER(10,3),
    pecas NUMBER(4),
    id_lote_separacao NUMBER(10) REFERENCES lote_separacao (id_lote_separacao),
    sequencia_etiqueta NUMBER(6),
    amostra CHAR(1) DEFAULT 'N',
    amostra_automatica NUMBER(1) DEFAULT 0,
    user_separacao_amostra VARCHAR2(30),
    data_separacao_amostra DATE,
    data_coleta_amostra DATE,
    ultima_etiqueta_lote NUMBER(1) DEFAULT 0,
    id_tabela_pcp NUMBER(10)
);
CREATE INDEX pre_etiqueta_lote ON pre_etiqueta (id_lote_separacao);
CREATE INDEX pre_etiqueta_criacao ON pre_etiqueta (data_criacao);

-- Box records: one row per produced box. Weights in kg; data_* are dates. numero_caixa is text
-- (masked number, leading zeros kept). Boxes are booked in conta_corrente_lote by the session
-- triggers (session.sql).
CREATE TABLE lote_entrada (
    id_lote_entrada NUMBER(12) NOT NULL PRIMARY KEY,
    numero_caixa VARCHAR2(30),
    data_producao DATE,
    sequencial_produto NUMBER(10) NOT NULL, -- vorma_ven.produto
    peso NUMBER(12,3),
    tipo_movimento NUMBER(6),
    especie_movimento VARCHAR2(5),
    data_validade DATE,
    quantidade NUMBER(6),
    tipo_embalagem NUMBER(2),
    tara_total NUMBER(10,3),
    tara_embalagem NUMBER(10,3),
    tara_caixa NUMBER(10,3),
    estorno NUMBER(1) DEFAULT 0,
    segunda_via NUMBER(1) DEFAULT 0,
    reprocessamento NUMBER(1) DEFAULT 0,
    reimpressao NUMBER(1) DEFAULT 0,
    producao NUMBER(1) DEFAULT 0,
    liberado NUMBER(1) DEFAULT 0,
    cancelado NUMBER(1) DEFAULT 0,
    codigo_almoxarifado NUMBER(6),
    data_etiqueta DATE,
    data_impressa DATE,
    data_abate DATE,
    data_congelamento DATE,
    usuario_criacao VARCHAR2(30),
    id_idioma NUMBER(4),
    sexo VARCHAR2(2),
    origem CHAR(1),
    nome_terminal VARCHAR2(60),
    id_tabela_pcp NUMBER(10),
    id_item_tabela_pcp NUMBER(10),
    id_parametro_lote NUMBER(10),
    id_linha_producao NUMBER(6),
    codigo_sif VARCHAR2(10),
    id_ordem_venda NUMBER(10),
    id_lote_anterior NUMBER(12), -- the box this one replaces (reprocessing)
    id_local_producao NUMBER(6),
    id_pallet NUMBER(10),
    peso_padrao_real NUMBER(12,3), -- weighed net weight when the standard weight was recorded
    id_processo NUMBER(6),
    agruparprocesso VARCHAR2(10),
    utiliza_processo_producao NUMBER(1) DEFAULT 0,
    qtde_vara NUMBER(6) DEFAULT 0,
    id_recipiente_industrial NUMBER(10),
    tara_total_vara NUMBER(10,3) DEFAULT 0,
    peso_recipiente NUMBER(10,3) DEFAULT 0,
    id_recepcao_origem NUMBER(10),
    id_rastreio_origem NUMBER(10), -- recepcao_item_rastreado
    id_item_recepcao_produto NUMBER(10),
    id_item_lote_devolucao NUMBER(10)
);
CREATE INDEX lote_entrada_numero_caixa ON lote_entrada (numero_caixa);
CREATE INDEX lote_entrada_item ON lote_entrada (id_tabela_pcp, id_item_tabela_pcp);
CREATE INDEX lote_entrada_item_ordem ON lote_entrada (id_item_tabela_pcp);
-- The produced boxes of an item, covered: lote_entrada_item_producao in upgrades.sql.

-- Slaughter lots of a box and their pieces.
CREATE TABLE lote_entrada_lote_abate (
    id_lote_entrada_lote_abate NUMBER(12) NOT NULL PRIMARY KEY,
    id_lote_entrada NUMBER(12) NOT NULL REFERENCES lote_entrada (id_lote_entrada),
    id_lote_abate NUMBER(10) NOT NULL, -- vorma_pec.lote_abate
    quantidade_peca NUMBER(6) DEFAULT 0 NOT NULL,
    UNIQUE (id_lote_entrada, id_lote_abate)
);

-- Automatic production log: one row per turn of a station (origem_automatica 1) or per box
-- made by a label job (0).
CREATE TABLE producao_automatica (
    id_producao_automatica NUMBER(12) NOT NULL PRIMARY KEY,
    id_linha_producao NUMBER(6),
    id_pre_etiqueta NUMBER(10),
    id_lote_entrada NUMBER(12),
    id_tabela_pcp NUMBER(10),
    data_producao DATE,
    data_criacao DATE,
    usuario_criacao VARCHAR2(30),
    string_plc VARCHAR2(4000),
    mensagem_erro VARCHAR2(4000),
    origem_automatica NUMBER(1) DEFAULT 1 NOT NULL
);
-- As in Oracle, rows without a pre-label are not in the index: a lookup of those would read every
-- error row ever logged.
CREATE INDEX producao_automatica_pre_etiqueta ON producao_automatica (id_pre_etiqueta)
    WHERE id_pre_etiqueta IS NOT NULL;
CREATE INDEX producao_automatica_criacao ON producao_automatica (data_criacao);

CREATE TABLE motivo_segunda_via (
    id_motivo_segunda_via NUMBER(6) NOT NULL PRIMARY KEY,
    descricao VARCHAR2(60) NOT NULL
);

-- Second copies of box labels; a label job without a box record stores its box as Null.
CREATE TABLE segunda_via (
    id_segunda_via INTEGER PRIMARY KEY,
    id_lote_entrada NUMBER(12),
    id_motivo_segunda_via NUMBER(6),
    estacao VARCHAR2(60),
    data_criacao DATE DEFAULT (erp_sysdate()),
    usuario_criacao VARCHAR2(30) DEFAULT (erp_user())
);

-- Print cancellations: a box record deleted while pkg_lote_entrada.v_cancelando_impressao is
-- set, with the reason (filled by the session trigger of session.sql).
CREATE TABLE log_cancelamento_impressao (
    id_log_cancelamento_impressao INTEGER PRIMARY KEY,
    id_lote_entrada NUMBER(12) NOT NULL,
    numero_caixa VARCHAR2(30),
    sequencial_produto NUMBER(10),
    peso NUMBER(12,3),
    cancelando_impressao NUMBER(1),
    motivo VARCHAR2(4000),
    usuario VARCHAR2(30),
    data DATE
);

-- Stock current account of boxes: one row per movement, entrada_saida 'E' in, 'S' out.
-- Entries for produced boxes are booked by the session triggers; exits (and other entries) by
-- pkg_conta_corrente_lote.incluir (ids from vorma_pcp.sq_conta_corrente_lote).
CREATE TABLE conta_corrente_lote (
    id_conta_corrente_lote NUMBER(12) NOT NULL PRIMARY KEY,
    id_lote_entrada NUMBER(12) NOT NULL,
    id_pallet NUMBER(10),
    id_nota_fiscal NUMBER(10),
    id_item_nota_fiscal NUMBER(10),
    id_romaneio NUMBER(10),
    id_ordem_venda NUMBER(10),
    sequencial_produto NUMBER(10),
    codigo_almoxarifado NUMBER(6),
    numero_caixa VARCHAR2(30),
    data_producao DATE,
    peso NUMBER(12,3),
    id_documento NUMBER(12),
    tipo_movimento NUMBER(6),
    especie_movimento VARCHAR2(5),
    observacao VARCHAR2(200),
    entrada_saida CHAR(1) CHECK (entrada_saida IN ('E', 'S')),
    quantidade NUMBER(6),
    data_criacao DATE,
    usuario_criacao VARCHAR2(30)
);
CREATE INDEX conta_corrente_lote_caixa ON conta_corrente_lote (id_lote_entrada);

-- Station peripherals, one row per company and station (estacao, upper case): reader, default
-- scale values, printer ports, label printer resolution (resolucao_impressora_zebra '1' 203 dpi,
-- '2' 300, '3' 600), PLC tags, and the parameters of the other station kinds.
CREATE TABLE parametro_balanca (
    id_parametro_balanca NUMBER(8) NOT NULL PRIMARY KEY,
    codigo_empresa NUMBER(4) NOT NULL,
    estacao VARCHAR2(60) NOT NULL,
    descricao VARCHAR2(60),
    balanca VARCHAR2(60),
    -- scale values (an item's own value wins)
    armazena_buffer NUMBER(1),
    bits_dados NUMBER(2),
    bits_parada NUMBER(3,1),
    bits_segundos NUMBER(8),
    caracter_estab VARCHAR2(5),
    caracter_zerada VARCHAR2(5),
    casas_decimais_arredonda_peso NUMBER(2),
    controle_fluxo VARCHAR2(10),
    fim_string NUMBER(3),
    inicio_string NUMBER(3),
    intervalo_peso NUMBER(8),
    mascara_string_peso VARCHAR2(60),
    numero_decimais NUMBER(2),
    paridade VARCHAR2(10),
    porta VARCHAR2(60),
    posicoes_estab NUMBER(4),
    posicoes_peso NUMBER(4),
    quantidade_verificacao_peso NUMBER(4),
    sleep NUMBER(8),
    tamanho_string NUMBER(4),
    utiliza_estabilizacao_balanca NUMBER(1),
    utiliza_estabilizacao_balancao NUMBER(1),
    variacao_verificacao_peso NUMBER(10,3),
    trocar_prod_balanca_zerada NUMBER(1),
    terminal_sem_porta_serial NUMBER(1) DEFAULT 0,
    terminal_dif NUMBER(1) DEFAULT 0,
    -- bar-code reader
    porta_leitor VARCHAR2(60),
    tipo_leitor VARCHAR2(20),
    string_inicio_leitor VARCHAR2(10),
    string_fim_leitor VARCHAR2(10),
    bits_segundos_leitor NUMBER(8),
    bits_dados_leitor NUMBER(2),
    bits_parada_leitor NUMBER(3,1),
    paridade_leitor VARCHAR2(10),
    controle_fluxo_leitor VARCHAR2(10),
    enviar_feedback_leitor_serial NUMBER(1),
    -- second reader
    ativa_leitor_2 NUMBER(1) DEFAULT 0,
    porta_leitor_2 VARCHAR2(60),
    tipo_leitor_2 VARCHAR2(20),
    string_inicio_leitor_2 VARCHAR2(10),
    string_fim_leitor_2 VARCHAR2(10),
    bits_segundos_leitor_2 NUMBER(8),
    bits_dados_leitor_2 NUMBER(2),
    bits_parada_leitor_2 NUMBER(3,1),
    paridade_leitor_2 VARCHAR2(10),
    controle_fluxo_leitor_2 VARCHAR2(10),
    tamanho_string_leitor_2 NUMBER(4),
    env_feedback_leitor_serial_2 NUMBER(1),
    -- pH meter
    utiliza_leitor_ph NUMBER(1) DEFAULT 0,
    porta_leitor_ph VARCHAR2(60),
    tipo_leitor_ph VARCHAR2(20),
    bits_segundos_leitor_ph NUMBER(8),
    bits_dados_leitor_ph NUMBER(2),
    bits_parada_leitor_ph NUMBER(3,1),
    paridade_leitor_ph VARCHAR2(10),
    controle_fluxo_leitor_ph VARCHAR2(10),
    string_inicio_leitor_ph VARCHAR2(10),
    string_fim_leitor_ph VARCHAR2(10),
    tamanho_string_leitor_ph NUMBER(4),
    tamanho_medicao_ph NUMBER(4),
    posicao_inicio_medicao_ph NUMBER(4),
    numero_decimais_medicao_ph NUMBER(2),
    -- carcass classifier
    equip_clas_utiliza NUMBER(1) DEFAULT 0,
    equip_clas_confirmacao_auto NUMBER(1),
    equip_clas_carc_ini_str VARCHAR2(10),
    equip_clas_carc_fim_str VARCHAR2(10),
    equip_clas_porta VARCHAR2(60),
    equip_clas_bits_segundos NUMBER(8),
    equip_clas_bits_dados NUMBER(2),
    equip_clas_bits_parada NUMBER(3,1),
    equip_clas_paridade VARCHAR2(10),
    equip_clas_controle_fluxo VARCHAR2(10),
    equip_clas_inicio_toucinho NUMBER(4),
    equip_clas_tamanho_toucinho NUMBER(4),
    equip_clas_inicio_lombo NUMBER(4),
    equip_clas_tamanho_lombo NUMBER(4),
    equip_clas_inicio_pcm NUMBER(4),
    equip_clas_tamanho_pcm NUMBER(4),
    -- RFID, label printers
    utiliza_rfid NUMBER(1) DEFAULT 0,
    usa_spool_impressao_etiqueta NUMBER(1) DEFAULT 0,
    porta_impressora_1 VARCHAR2(200),
    porta_impressora_2 VARCHAR2(200),
    resolucao_impressora_zebra VARCHAR2(1),
    -- PLC (Asuan conveyors)
    plc_comunicacao VARCHAR2(20),
    plc_tag_server VARCHAR2(200),
    plc_tag_identificador VARCHAR2(200),
    plc_tag_read_item1 VARCHAR2(200),
    plc_tag_write_item1 VARCHAR2(200),
    UNIQUE (codigo_empresa, estacao)
);

-- Scale models; rotina 'G' generic frame reader.
CREATE TABLE balanca (
    id_balanca NUMBER(6) NOT NULL PRIMARY KEY,
    nome_modelo_balanca VARCHAR2(60) NOT NULL,
    fabricante VARCHAR2(60),
    rotina VARCHAR2(2) DEFAULT 'G',
    forma_envio_peso NUMBER(1),
    posicao_inicio_seq_pesagem NUMBER(4),
    tamanho_seq_pesagem NUMBER(4)
);

-- Scales of a station. comunicacao 'S' serial (porta), 'I' network (ip, ip_porta); padrao 1
-- marks the default scale. Null values take the station's value.
CREATE TABLE parametro_balanca_item (
    id_parametro_balanca_item NUMBER(8) NOT NULL PRIMARY KEY,
    id_parametro_balanca NUMBER(8) NOT NULL REFERENCES parametro_balanca (id_parametro_balanca),
    id_balanca NUMBER(6) REFERENCES balanca (id_balanca),
    descricao_balanca VARCHAR2(60),
    padrao NUMBER(1),
    comunicacao CHAR(1),
    ip VARCHAR2(60),
    ip_porta NUMBER(5),
    detectar_porta_serial NUMBER(1) DEFAULT 0,
    tamanho_buffer NUMBER(4),
    comando_leitura_balanca NUMBER(4),
    protocolo_captura_peso NUMBER(2),
    forma_envio_peso NUMBER(1),
    posicao_inicio_seq_pesagem NUMBER(4),
    tamanho_seq_pesagem NUMBER(4),
    armazena_buffer NUMBER(1),
    bits_dados NUMBER(2),
    bits_parada NUMBER(3,1),
    bits_segundos NUMBER(8),
    caracter_estab VARCHAR2(5),
    caracter_zerada VARCHAR2(5),
    casas_decimais_arredonda_peso NUMBER(2),
    controle_fluxo VARCHAR2(10),
    fim_string NUMBER(3),
    inicio_string NUMBER(3),
    intervalo_peso NUMBER(8),
    mascara_string_peso VARCHAR2(60),
    numero_decimais NUMBER(2),
    paridade VARCHAR2(10),
    porta VARCHAR2(60),
    posicoes_estab NUMBER(4),
    posicoes_peso NUMBER(4),
    quantidade_verificacao_peso NUMBER(4),
    sleep NUMBER(8),
    tamanho_string NUMBER(4),
    utiliza_estabilizacao_balanca NUMBER(1),
    variacao_verificacao_peso NUMBER(10,3)
);

-- Storage shelves and their slots. tipo 'P' product shelves (sequencial_produto set), 'A' loose
-- shelves (sequencial_produto Null). A slot is occupied when id_lote_entrada is set.
CREATE TABLE prateleira (
    id_prateleira NUMBER(8) NOT NULL PRIMARY KEY,
    codigo_empresa NUMBER(4),
    descricao VARCHAR2(60),
    tipo CHAR(1) NOT NULL CHECK (tipo IN ('P', 'A')),
    corredor NUMBER(4) NOT NULL,
    numero_prateleira NUMBER(4) NOT NULL,
    sequencial_produto NUMBER(10)
);

CREATE TABLE item_prateleira (
    id_item_prateleira NUMBER(10) NOT NULL PRIMARY KEY,
    id_prateleira NUMBER(8) NOT NULL REFERENCES prateleira (id_prateleira),
    ordem NUMBER(6) NOT NULL,
    id_lote_entrada NUMBER(12)
);
CREATE INDEX item_prateleira_lote ON item_prateleira (id_lote_entrada);

-- Internal labels (inner packs), linked to the box they were packed in.
CREATE TABLE etiqueta_interna (
    id_etiqueta_interna NUMBER(12) NOT NULL PRIMARY KEY,
    codigo_barras VARCHAR2(40),
    sequencial_produto NUMBER(10),
    id_linha_producao NUMBER(6),
    peso NUMBER(12,3),
    quantidade NUMBER(6),
    id_lote_entrada NUMBER(12),
    data_criacao DATE,
    usuario_criacao VARCHAR2(30)
);

-- Received tracked items (raw material of boxes, lote_entrada.id_rastreio_origem).
CREATE TABLE recepcao_item_rastreado (
    id_recepcao_item_rastreado NUMBER(10) NOT NULL PRIMARY KEY,
    id_recepcao_produto NUMBER(10) NOT NULL, -- vorma_ven.recepcao_produto
    sequencial_produto NUMBER(10) NOT NULL,
    ignorar_recepcao NUMBER(1) DEFAULT 0,
    tipo_documento VARCHAR2(10),
    numero_documento VARCHAR2(30),
    data_producao DATE,
    data_validade DATE,
    lote VARCHAR2(30),
    peso NUMBER(12,3)
);
