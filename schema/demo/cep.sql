/*
  CEP - demonstration data of the postal-code database.

  A few dozen postal codes of São Paulo, Belo Horizonte, Recife and Porto
  Alegre, enough for the address fill-in of the users form and of the
  clients and suppliers form. The codes of the company, of its second unit,
  of the demonstration users and of most demonstration suppliers are here.
  CEP holds the 8 digits without punctuation.
*/

INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (1, 'SP', 'São Paulo', 'Sé', 'Praça da Sé', '01001000', 'lado ímpar');
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (2, 'SP', 'São Paulo', 'Bela Vista', 'Avenida Paulista', '01310100', 'de 1 a 610 - lado par');
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (3, 'SP', 'São Paulo', 'Consolação', 'Rua Augusta', '01305000', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (4, 'SP', 'São Paulo', 'Vila Mariana', 'Rua Domingos de Morais', '04010100', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (5, 'SP', 'São Paulo', 'Vila Clementino', 'Rua Napoleão de Barros', '04024002', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (6, 'SP', 'São Paulo', 'Cerqueira César', 'Avenida Doutor Enéas Carvalho de Aguiar', '05403000', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (7, 'SP', 'São Paulo', 'Itaim Bibi', 'Avenida Brigadeiro Faria Lima', '04538133', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (8, 'SP', 'São Paulo', 'Santo Amaro', 'Avenida Adolfo Pinheiro', '04734001', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (9, 'SP', 'São Paulo', 'Santana', 'Rua Voluntários da Pátria', '02010000', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (10, 'SP', 'São Paulo', 'Mooca', 'Rua da Mooca', '03103001', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (11, 'SP', 'São Paulo', 'Pinheiros', 'Rua dos Pinheiros', '05422001', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (12, 'SP', 'São Paulo', 'Moema', 'Avenida Ibirapuera', '04029000', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (13, 'SP', 'São Paulo', 'Barra Funda', 'Rua Vitorino Carmilo', '01153000', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (14, 'SP', 'São Paulo', 'Vila Mariana', 'Rua Vergueiro', '04101000', NULL);

INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (15, 'MG', 'Belo Horizonte', 'Santa Efigênia', 'Avenida Professor Alfredo Balena', '30130100', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (16, 'MG', 'Belo Horizonte', 'Centro', 'Avenida Afonso Pena', '30130005', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (17, 'MG', 'Belo Horizonte', 'Funcionários', 'Avenida Getúlio Vargas', '30112020', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (18, 'MG', 'Belo Horizonte', 'Centro', 'Rua dos Tupis', '30190060', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (19, 'MG', 'Belo Horizonte', 'Luxemburgo', 'Avenida Raja Gabaglia', '30380403', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (20, 'MG', 'Belo Horizonte', 'São Luiz', 'Avenida Presidente Antônio Carlos', '31270700', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (21, 'MG', 'Belo Horizonte', 'Santa Efigênia', 'Avenida do Contorno', '30150281', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (22, 'MG', 'Belo Horizonte', 'Savassi', 'Rua Sergipe', '30140071', NULL);

INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (23, 'PE', 'Recife', 'Boa Vista', 'Rua da Aurora', '50050000', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (24, 'PE', 'Recife', 'Boa Vista', 'Avenida Conde da Boa Vista', '50060004', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (25, 'PE', 'Recife', 'Boa Viagem', 'Avenida Boa Viagem', '51011000', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (26, 'PE', 'Recife', 'Boa Viagem', 'Avenida Conselheiro Aguiar', '51020010', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (27, 'PE', 'Recife', 'Cidade Universitária', 'Avenida Professor Moraes Rego', '50670420', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (28, 'PE', 'Recife', 'Santo Amaro', 'Avenida Governador Agamenon Magalhães', '50100010', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (29, 'PE', 'Recife', 'Recife', 'Avenida Marquês de Olinda', '50030230', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (30, 'PE', 'Recife', 'Espinheiro', 'Rua do Espinheiro', '52020070', NULL);

INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (31, 'RS', 'Porto Alegre', 'Santa Cecília', 'Rua Ramiro Barcelos', '90035003', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (32, 'RS', 'Porto Alegre', 'Centro Histórico', 'Avenida Borges de Medeiros', '90020025', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (33, 'RS', 'Porto Alegre', 'Centro Histórico', 'Rua dos Andradas', '90020007', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (34, 'RS', 'Porto Alegre', 'Cidade Baixa', 'Rua da República', '90050320', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (35, 'RS', 'Porto Alegre', 'Moinhos de Vento', 'Rua Padre Chagas', '90570020', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (36, 'RS', 'Porto Alegre', 'Partenon', 'Avenida Ipiranga', '90610000', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (37, 'RS', 'Porto Alegre', 'Chácara das Pedras', 'Avenida Nilo Peçanha', '91330000', NULL);
INSERT INTO CEP (ID_CEP, UFE_SG, LOC_NO, BAI_NO, LOG_NO, CEP, LOG_COMPLEMENTO) VALUES (38, 'RS', 'Porto Alegre', 'Petrópolis', 'Avenida Protásio Alves', '90410006', NULL);

SET GENERATOR GEN_CEP_ID TO 38;
