-- The demo station DEMO-STATION of company 1: a serial bar-code reader and a serial scale on
-- pseudo-terminals (/tmp/vorma-demo/leitor, /tmp/vorma-demo/balanca), a network scale on
-- 127.0.0.1:9301, the ZPL label printer tcp://127.0.0.1:9100 at 203 dpi, and the PLC tags of
-- the Asuan conveyor. Scale frames (between STX and ETX, 8 characters): stability character 'S'
-- at position 1, weight digits at 3..8 with 3 decimals: "S 020800" is 20,800 kg, stable.

INSERT INTO vorma_pcp.balanca (id_balanca, nome_modelo_balanca, fabricante, rotina) VALUES
    (1, 'PRIX 3 FIT', 'TOLEDO', 'G'),
    (2, 'ID-M 150', 'FILIZOLA', 'G'),
    (3, '3102C', 'ALFA', 'G');

INSERT INTO vorma_pcp.parametro_balanca (
    id_parametro_balanca, codigo_empresa, estacao, descricao, balanca,
    armazena_buffer, bits_dados, bits_parada, bits_segundos, caracter_estab, caracter_zerada, controle_fluxo,
    fim_string, inicio_string, intervalo_peso, numero_decimais, paridade, porta, posicoes_estab, posicoes_peso,
    quantidade_verificacao_peso, sleep, tamanho_string, utiliza_estabilizacao_balanca, utiliza_estabilizacao_balancao,
    variacao_verificacao_peso, terminal_sem_porta_serial, terminal_dif,
    porta_leitor, tipo_leitor, string_inicio_leitor, string_fim_leitor, bits_segundos_leitor, bits_dados_leitor,
    bits_parada_leitor, paridade_leitor, controle_fluxo_leitor, enviar_feedback_leitor_serial,
    usa_spool_impressao_etiqueta, porta_impressora_1, porta_impressora_2, resolucao_impressora_zebra,
    plc_comunicacao, plc_tag_server, plc_tag_identificador, plc_tag_read_item1, plc_tag_write_item1)
VALUES (
    1, 1, 'DEMO-STATION', 'ESTACAO DE DEMONSTRACAO', 'Toledo Prix',
    0, 8, 1, 9600, 'S', 'M', 'NENHUM',
    3, 2, 0, 3, 'NENHUM', NULL, 1, 3,
    3, 0, 6, 1, 1,
    0, 0, 0,
    '/tmp/vorma-demo/leitor', 'SERIAL', NULL, char(13), 9600, 8,
    1, 'NENHUM', 'NENHUM', 0,
    0, 'tcp://127.0.0.1:9100', NULL, '1',
    'OPC', 'DEMO.OPC.Server', 'Esteira.Identificador', 'Esteira.Dados', 'Esteira.Pronto');

-- Scales: the default serial scale and a network scale (same frame).
INSERT INTO vorma_pcp.parametro_balanca_item (id_parametro_balanca_item, id_parametro_balanca, id_balanca, descricao_balanca,
                                              padrao, comunicacao, porta, ip, ip_porta, detectar_porta_serial,
                                              tamanho_buffer, protocolo_captura_peso) VALUES
    (1, 1, 1, 'BALANCA SERIAL DA LINHA 4', 1, 'S', '/tmp/vorma-demo/balanca', NULL, NULL, 0, 8, 0),
    (2, 1, 2, 'BALANCA DE REDE', 0, 'I', NULL, '127.0.0.1', 9301, 0, 8, 0);
