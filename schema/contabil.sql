/*
  CONTABIL - accounting database (SQL dialect 3, character set WIN1252).

  Holds the chart of accounts (PLANOCONTAS) that the clients and suppliers
  registry looks up and extends. An account code has 8 digits in five
  levels of 1, 1, 1, 2 and 3 digits, codes of 1, 2, 3 and 5 digits are
  group accounts, 8 digits a posting account.

  Key: CODIGOCONTABIL comes from GEN_PLANOCONTAS through the BEFORE INSERT
  trigger. A missing key is taken from the generator, a key typed ahead of
  the generator (the forecast the forms show) moves the generator up to it,
  a key that is already taken gets the next generator value.
*/

CREATE GENERATOR GEN_PLANOCONTAS;

-- chart of accounts
CREATE TABLE PLANOCONTAS (
  CODIGOCONTABIL      INTEGER NOT NULL,
  CONTAS              VARCHAR(9) NOT NULL,
  NOME                VARCHAR(40) NOT NULL,
  USER1               INTEGER NOT NULL,
  DATA1               TIMESTAMP,
  USER2               INTEGER,
  DATA2               TIMESTAMP,
  FUNCAO              BLOB SUB_TYPE 1,
  FUNCIONAMENTO       BLOB SUB_TYPE 1,
  DATAINICIAL         TIMESTAMP,
  DATAFINAL           TIMESTAMP,
  TIPO                CHAR(1),
  TIPOCONTA           CHAR(2),
  CONSTRAINT PK_PLANOCONTAS PRIMARY KEY (CODIGOCONTABIL)
);
CREATE INDEX IX_PLANOCONTAS_CONTAS ON PLANOCONTAS (CONTAS);
CREATE INDEX IX_PLANOCONTAS_NOME ON PLANOCONTAS (NOME);

SET TERM ^ ;

CREATE TRIGGER PLANOCONTAS_BI FOR PLANOCONTAS
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.CODIGOCONTABIL IS NULL) THEN
    NEW.CODIGOCONTABIL = GEN_ID(GEN_PLANOCONTAS, 1);
  ELSE IF (NEW.CODIGOCONTABIL > GEN_ID(GEN_PLANOCONTAS, 0)) THEN
    NEW.CODIGOCONTABIL = GEN_ID(GEN_PLANOCONTAS, CAST(NEW.CODIGOCONTABIL AS BIGINT) - GEN_ID(GEN_PLANOCONTAS, 0));
  ELSE IF (EXISTS (SELECT 1 FROM PLANOCONTAS X WHERE X.CODIGOCONTABIL = NEW.CODIGOCONTABIL)) THEN
    NEW.CODIGOCONTABIL = GEN_ID(GEN_PLANOCONTAS, 1);
END^


SET TERM ; ^
