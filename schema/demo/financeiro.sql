/*
  FINANCEIRO - demonstration data of the financial database.

  The financial copy of the clients and suppliers registry (the same rows
  and keys as the warehouse database's CADASTRO: the registry form writes
  both on every save), contacts of some parties, the natures of operation
  and the financial departments offered by the asset form for the export
  to the financial module, the banks, the company's bank accounts, its
  main economic activity and the monthly contract lines of the parties
  that have a contract. No titles: the asset form's export creates them.
*/

/* ------------------------------------------------------------------ */
/* Clients and suppliers (copy of the warehouse registry)              */
/* ------------------------------------------------------------------ */

INPUT 'shared/cadastro-demo.sql';

-- contact people of some parties ("Contatos" tab); TELEFONE2 holds the
-- landline (area code + 8 digits), CELULAR the mobile (area code + 9 digits)
INSERT INTO CONTATOS (NUMERO, CLIFOR, NOME, CPF, TELEFONE2, CELULAR, RAMAL, EMAIL, USER1, DATAUSER1)
VALUES (1, 1, 'Renata Albuquerque', NULL, '1136620140', '11981220345', '214', 'renata@medsulhospitalar.com.br', 2, TIMESTAMP '2016-03-02 10:20:00');
INSERT INTO CONTATOS (NUMERO, CLIFOR, NOME, CPF, TELEFONE2, CELULAR, RAMAL, EMAIL, USER1, DATAUSER1)
VALUES (2, 1, 'Paulo Henrique Siqueira', NULL, '1136620140', '11987004121', '230', 'assistencia@medsulhospitalar.com.br', 2, TIMESTAMP '2019-06-14 14:02:00');
INSERT INTO CONTATOS (NUMERO, CLIFOR, NOME, CPF, TELEFONE2, CELULAR, RAMAL, EMAIL, USER1, DATAUSER1)
VALUES (3, 7, 'Thiago Barreto', NULL, '1132879900', '11994102288', '31', 'thiago.barreto@infosolution.com.br', 4, TIMESTAMP '2017-09-04 16:45:00');
INSERT INTO CONTATOS (NUMERO, CLIFOR, NOME, CPF, TELEFONE2, CELULAR, RAMAL, EMAIL, USER1, DATAUSER1)
VALUES (4, 11, 'Marcelo Yamada', NULL, '1155230870', '11970018852', NULL, 'marcelo@climatecar.com.br', 6, TIMESTAMP '2019-03-11 09:40:00');
INSERT INTO CONTATOS (NUMERO, CLIFOR, NOME, CPF, TELEFONE2, CELULAR, RAMAL, EMAIL, USER1, DATAUSER1)
VALUES (5, 19, 'Daniel Okamoto', NULL, '1155794420', '11992257718', '12', 'daniel@medserv.com.br', 6, TIMESTAMP '2017-04-18 11:00:00');
INSERT INTO CONTATOS (NUMERO, CLIFOR, NOME, CPF, TELEFONE2, CELULAR, RAMAL, EMAIL, USER1, DATAUSER1)
VALUES (6, 16, 'Luciana Prates', NULL, '1132859000', '11996631875', '4410', 'luciana.prates@saudevida.com.br', 7, TIMESTAMP '2016-01-20 09:10:00');

/* ------------------------------------------------------------------ */
/* Natures of operation, departments, economic activity                */
/* ------------------------------------------------------------------ */

-- LISTAR 'S' marks a group nature; CONTAS is the account of the demo
-- chart of accounts (contabil demo script)
INSERT INTO CUSTOS (CUSTOS, A_NOME, CONTAS, LISTAR, ATIVO) VALUES (1, 'IMOBILIZADO', '123', 'S', 'S');
INSERT INTO CUSTOS (CUSTOS, A_NOME, CONTAS, LISTAR, ATIVO) VALUES (2, 'Aquisição de Móveis e Utensílios', '12301001', 'N', 'S');
INSERT INTO CUSTOS (CUSTOS, A_NOME, CONTAS, LISTAR, ATIVO) VALUES (3, 'Aquisição de Equipamentos de Informática', '12302001', 'N', 'S');
INSERT INTO CUSTOS (CUSTOS, A_NOME, CONTAS, LISTAR, ATIVO) VALUES (4, 'Aquisição de Veículos', '12303001', 'N', 'S');
INSERT INTO CUSTOS (CUSTOS, A_NOME, CONTAS, LISTAR, ATIVO) VALUES (5, 'Aquisição de Equip. Médico-Hospitalares', '12304001', 'N', 'S');
INSERT INTO CUSTOS (CUSTOS, A_NOME, CONTAS, LISTAR, ATIVO) VALUES (6, 'Aquisição de Máquinas e Equipamentos', '12305001', 'N', 'S');
INSERT INTO CUSTOS (CUSTOS, A_NOME, CONTAS, LISTAR, ATIVO) VALUES (7, 'Instalações e Benfeitorias', '12306001', 'N', 'S');
INSERT INTO CUSTOS (CUSTOS, A_NOME, CONTAS, LISTAR, ATIVO) VALUES (8, 'Aquisição de Aparelhos de Comunicação', '12307001', 'N', 'S');
INSERT INTO CUSTOS (CUSTOS, A_NOME, CONTAS, LISTAR, ATIVO) VALUES (9, 'Aquisição de Eletrodomésticos', '12308001', 'N', 'S');
INSERT INTO CUSTOS (CUSTOS, A_NOME, CONTAS, LISTAR, ATIVO) VALUES (10, 'DESPESAS OPERACIONAIS', '41', 'S', 'S');
INSERT INTO CUSTOS (CUSTOS, A_NOME, CONTAS, LISTAR, ATIVO) VALUES (11, 'Manutenção de Equipamentos', '41101001', 'N', 'S');
INSERT INTO CUSTOS (CUSTOS, A_NOME, CONTAS, LISTAR, ATIVO) VALUES (12, 'Serviços de Terceiros', '41103001', 'N', 'S');
INSERT INTO CUSTOS (CUSTOS, A_NOME, CONTAS, LISTAR, ATIVO) VALUES (13, 'Material de Consumo', '41104001', 'N', 'S');
INSERT INTO CUSTOS (CUSTOS, A_NOME, CONTAS, LISTAR, ATIVO) VALUES (14, 'RECEITAS', '31', 'S', 'S');
INSERT INTO CUSTOS (CUSTOS, A_NOME, CONTAS, LISTAR, ATIVO) VALUES (15, 'Receita de Convênios', '31101001', 'N', 'S');
INSERT INTO CUSTOS (CUSTOS, A_NOME, CONTAS, LISTAR, ATIVO) VALUES (16, 'Receita de Medicina Ocupacional', '31101002', 'N', 'S');
INSERT INTO CUSTOS (CUSTOS, A_NOME, CONTAS, LISTAR, ATIVO) VALUES (17, 'Receita de Aluguel de Espaços', '31102001', 'N', 'S');

INSERT INTO DEPARTAMENTO (DEPTO, A_NOME, ATIVO) VALUES (1, 'Administração Geral', 'S');
INSERT INTO DEPARTAMENTO (DEPTO, A_NOME, ATIVO) VALUES (2, 'Internação', 'S');
INSERT INTO DEPARTAMENTO (DEPTO, A_NOME, ATIVO) VALUES (3, 'Terapia Intensiva', 'S');
INSERT INTO DEPARTAMENTO (DEPTO, A_NOME, ATIVO) VALUES (4, 'Centro Cirúrgico', 'S');
INSERT INTO DEPARTAMENTO (DEPTO, A_NOME, ATIVO) VALUES (5, 'Pronto-Socorro', 'S');
INSERT INTO DEPARTAMENTO (DEPTO, A_NOME, ATIVO) VALUES (6, 'Apoio Diagnóstico', 'S');
INSERT INTO DEPARTAMENTO (DEPTO, A_NOME, ATIVO) VALUES (7, 'Apoio Operacional', 'S');
INSERT INTO DEPARTAMENTO (DEPTO, A_NOME, ATIVO) VALUES (8, 'Tecnologia da Informação', 'S');
INSERT INTO DEPARTAMENTO (DEPTO, A_NOME, ATIVO) VALUES (9, 'PA Santo Amaro', 'S');

-- main economic activity (CNAE 8610-1/01); one row, so the asset export
-- fills the title's CNES with it
INSERT INTO CNES_EMPRESA (CODIGO, DESCRICAO, TIPO) VALUES ('8610101', 'Atendimento hospitalar, exceto pronto-socorro e urgências', 'P');

/* ------------------------------------------------------------------ */
/* Banks and bank accounts                                             */
/* ------------------------------------------------------------------ */

INSERT INTO BANCOS (BANCO, NOME, HTML) VALUES ('001', 'Banco do Brasil S.A.', 'www.bb.com.br');
INSERT INTO BANCOS (BANCO, NOME, HTML) VALUES ('033', 'Banco Santander (Brasil) S.A.', 'www.santander.com.br');
INSERT INTO BANCOS (BANCO, NOME, HTML) VALUES ('041', 'Banco do Estado do Rio Grande do Sul S.A.', 'www.banrisul.com.br');
INSERT INTO BANCOS (BANCO, NOME, HTML) VALUES ('104', 'Caixa Econômica Federal', 'www.caixa.gov.br');
INSERT INTO BANCOS (BANCO, NOME, HTML) VALUES ('237', 'Banco Bradesco S.A.', 'www.bradesco.com.br');
INSERT INTO BANCOS (BANCO, NOME, HTML) VALUES ('260', 'Nu Pagamentos S.A.', 'www.nubank.com.br');
INSERT INTO BANCOS (BANCO, NOME, HTML) VALUES ('341', 'Itaú Unibanco S.A.', 'www.itau.com.br');
INSERT INTO BANCOS (BANCO, NOME, HTML) VALUES ('748', 'Banco Cooperativo Sicredi S.A.', 'www.sicredi.com.br');
INSERT INTO BANCOS (BANCO, NOME, HTML) VALUES ('756', 'Banco Cooperativo do Brasil S.A. - Sicoob', 'www.sicoob.com.br');

INSERT INTO CONTAS (CONTA, NOME, BANCO, AGENCIA, NUMEROCONTA, ATIVO) VALUES (1, 'Itaú - Conta Movimento', '341', '0350', '45872-3', 'S');
INSERT INTO CONTAS (CONTA, NOME, BANCO, AGENCIA, NUMEROCONTA, ATIVO) VALUES (2, 'Bradesco - Conta Arrecadação', '237', '1044', '0098812-5', 'S');

/* ------------------------------------------------------------------ */
/* Monthly contract lines ("Contratos" tab of the registry)            */
/* ------------------------------------------------------------------ */

INSERT INTO MOVCUSTOSCLIFOR (SEQUENCIA, NUMERO, CONTRATO, DIA, CUSTOS, DEPTO, VALOR, EMAIL, TITULOEMAIL, ISS, USER1, DATA1)
VALUES (1, 11, 'CT-2019/014', 10, 11, 7, 3450.00, 'financeiro@climatecar.com.br', 'Manutenção mensal de climatização', 2.00, 7, TIMESTAMP '2019-03-11 10:00:00');
INSERT INTO MOVCUSTOSCLIFOR (SEQUENCIA, NUMERO, CONTRATO, DIA, CUSTOS, DEPTO, VALOR, EMAIL, TITULOEMAIL, ISS, USER1, DATA1)
VALUES (2, 15, 'CT-2021/006', 15, 11, 7, 1890.00, 'financeiro@energixgeradores.com.br', 'Manutenção do grupo gerador', NULL, 7, TIMESTAMP '2021-05-24 15:00:00');
INSERT INTO MOVCUSTOSCLIFOR (SEQUENCIA, NUMERO, CONTRATO, DIA, CUSTOS, DEPTO, VALOR, EMAIL, TITULOEMAIL, ISS, USER1, DATA1)
VALUES (3, 17, 'CR-2019/031', 10, 16, 1, 4800.00, 'rh@construtorahorizonte.com.br', 'Medicina ocupacional - fatura mensal', 2.00, 7, TIMESTAMP '2019-11-05 16:20:00');
INSERT INTO MOVCUSTOSCLIFOR (SEQUENCIA, NUMERO, CONTRATO, DIA, CUSTOS, DEPTO, VALOR, EMAIL, TITULOEMAIL, ISS, USER1, DATA1)
VALUES (4, 18, 'CR-2022/002', 5, 17, 1, 6500.00, 'cafeesabor@gmail.com', 'Aluguel do espaço da lanchonete', NULL, 7, TIMESTAMP '2022-06-01 09:00:00');
INSERT INTO MOVCUSTOSCLIFOR (SEQUENCIA, NUMERO, CONTRATO, DIA, CUSTOS, DEPTO, VALOR, EMAIL, TITULOEMAIL, ISS, USER1, DATA1)
VALUES (5, 19, 'CT-2017/009', 20, 12, 7, 7200.00, 'financeiro@medserv.com.br', 'Engenharia clínica terceirizada', 2.00, 7, TIMESTAMP '2017-04-18 11:10:00');
INSERT INTO MOVCUSTOSCLIFOR (SEQUENCIA, NUMERO, CONTRATO, DIA, CUSTOS, DEPTO, VALOR, EMAIL, TITULOEMAIL, ISS, USER1, DATA1)
VALUES (6, 19, 'CR-2023/011', 20, 17, 1, 1800.00, 'financeiro@medserv.com.br', 'Aluguel de sala no ambulatório', NULL, 7, TIMESTAMP '2023-02-01 10:30:00');

/* ------------------------------------------------------------------ */
/* Generators                                                          */
/* ------------------------------------------------------------------ */

SET GENERATOR GEN_FORNECEDOR TO 20;
SET GENERATOR GEN_CONTATOS TO 6;
SET GENERATOR GEN_CUSTOS TO 17;
SET GENERATOR GEN_DEPARTAMENTO TO 9;
SET GENERATOR GEN_CONTAS TO 2;
SET GENERATOR GEN_MOVCUSTOCLIFOR TO 6;
