/*
  Registry of clients and suppliers (TIPO Ambos, Cliente or Fornecedor).

  The warehouse database holds the registry; the financial database holds a
  copy written on every save, with the warehouse key. Both take this one
  definition with INPUT, so the two tables cannot drift apart.
*/

CREATE GENERATOR GEN_FORNECEDOR;

CREATE TABLE CADASTRO (
  FORNECEDOR          INTEGER NOT NULL,
  NOME                VARCHAR(56) NOT NULL,
  FANTASIA            VARCHAR(40),
  CGC                 VARCHAR(15),
  CPF                 CHAR(11),
  ESTADUAL            VARCHAR(13),
  INSMUNICIPAL        VARCHAR(20),
  ATIVO               CHAR(1) DEFAULT 'S',
  OBSERVACAO          BLOB SUB_TYPE 1,
  ENDERECO            VARCHAR(50),
  NUMERO              VARCHAR(10),
  REFERC              VARCHAR(120),
  BAIRRO              VARCHAR(25),
  CIDADE              VARCHAR(25),
  CEP                 VARCHAR(8),
  UF                  VARCHAR(2),
  TELEFONE            VARCHAR(11),
  TELEFONE2           VARCHAR(11),
  NUM0800             VARCHAR(11),
  EMAIL               VARCHAR(100),
  HTML                VARCHAR(40),
  IBGE                VARCHAR(7),
  TIPO                VARCHAR(12) DEFAULT 'Fornecedor' NOT NULL,
  TIPOPESSOA          CHAR(1),
  CONTATOPRINCIPAL    VARCHAR(40),
  GRUPOFORNEC         INTEGER,
  FORMA               VARCHAR(20),
  PRAZO               INTEGER,
  SENHA               VARCHAR(40),
  CONTRATO            CHAR(1),
  DIAVENCIMENTO       INTEGER,
  VALOR               DOUBLE PRECISION,
  JUROS               DOUBLE PRECISION,
  MULTA               DOUBLE PRECISION,
  MULTADIA            DOUBLE PRECISION,
  DUPLICANF           CHAR(1),
  ULTIMOREAJUSTE      TIMESTAMP,
  VIGENCIA            TIMESTAMP DEFAULT '2050-12-31',
  RELATORIO           CHAR(1),
  CERTIDAO            CHAR(1),
  CONVENIO            INTEGER,
  CUSTOS              INTEGER,
  PEDIDOMIN           DOUBLE PRECISION,
  TIPOFRETE           CHAR(3),
  DEPTO               INTEGER,
  LOGO                BLOB SUB_TYPE 0,
  ENDERECO2           CHAR(50),
  BAIRRO2             CHAR(20),
  CIDADE2             CHAR(20),
  CEP2                CHAR(8),
  TELEFONE3           CHAR(11),
  ATIVIDADE           VARCHAR(30),
  BANCO               VARCHAR(50),
  AGENCIA             VARCHAR(10),
  CONTACORRENTE       VARCHAR(10),
  DIGITOAGENCIA       CHAR(1),
  DIGITOCONTA         CHAR(1),
  OPERACAO            VARCHAR(3),
  TIPOCONTA           VARCHAR(15),
  PIX                 VARCHAR(100),
  NATUREZA            VARCHAR(5),
  CODIGOIR            VARCHAR(7),
  CSRF                VARCHAR(7),
  IRRF                CHAR(1),
  COFINS              CHAR(1),
  PIS                 CHAR(1),
  CSLL                CHAR(1),
  ISS                 CHAR(1),
  TAXAIRRF            DOUBLE PRECISION,
  TAXAISS             DOUBLE PRECISION,
  TAXAINSS            DOUBLE PRECISION,
  TAXAADM             DOUBLE PRECISION,
  CODIR               SMALLINT,
  CONTABILX           VARCHAR(10),
  CONTABILX1          VARCHAR(10),
  CONTAADIANTAMENTO   VARCHAR(15),
  CONTABIL_IMPORT     CHAR(1),
  HISTORICOFIN        BLOB SUB_TYPE 1,
  DATASINC            TIMESTAMP,
  CODIGOANTIGO        CHAR(5),
  CODCONTABIL         CHAR(8),
  CODCONTABIL1        INTEGER,
  TABIR               INTEGER DEFAULT 1,
  PRAZOENTREGA        SMALLINT,
  NATUREZAOP          INTEGER,
  DATAINC1            TIMESTAMP,
  DATAINC2            TIMESTAMP,
  CLIFOR              INTEGER,
  PORCSIMPRO          DOUBLE PRECISION,
  PORCBRASIND         DOUBLE PRECISION,
  MARCADO             CHAR(1),
  CODIBGE             VARCHAR(7),
  COMPLEMENTO         VARCHAR(40),
  TL                  VARCHAR(8),
  INDICEAUMENTO       NUMERIC(18,2) DEFAULT 1,
  CODIGO              SMALLINT NOT NULL,
  A_CODIGO1           SMALLINT NOT NULL,
  USER1               INTEGER,
  USER2               INTEGER,
  DATAUSER1           TIMESTAMP,
  DATAUSER2           TIMESTAMP,
  IP                  VARCHAR(16),
  IP1                 VARCHAR(16),
  VERSAO              VARCHAR(20),
  VERSAO1             VARCHAR(20),
  CONSTRAINT PK_CADASTRO PRIMARY KEY (FORNECEDOR)
);
CREATE INDEX IX_CADASTRO_NOME ON CADASTRO (NOME);
CREATE INDEX IX_CADASTRO_CGC ON CADASTRO (CGC);

SET TERM ^ ;

CREATE TRIGGER CADASTRO_BI FOR CADASTRO
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.FORNECEDOR IS NULL) THEN
    NEW.FORNECEDOR = GEN_ID(GEN_FORNECEDOR, 1);
  ELSE IF (NEW.FORNECEDOR > GEN_ID(GEN_FORNECEDOR, 0)) THEN
    NEW.FORNECEDOR = GEN_ID(GEN_FORNECEDOR, CAST(NEW.FORNECEDOR AS BIGINT) - GEN_ID(GEN_FORNECEDOR, 0));
  ELSE IF (EXISTS (SELECT 1 FROM CADASTRO X WHERE X.FORNECEDOR = NEW.FORNECEDOR)) THEN
    NEW.FORNECEDOR = GEN_ID(GEN_FORNECEDOR, 1);
END^

SET TERM ; ^
