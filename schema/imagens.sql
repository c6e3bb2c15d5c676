/*
  IMAGENS - images database (SQL dialect 3, character set WIN1252).

  Holds the image bank: pictures and document files kept for any record of
  the suite. Each row is tied to its owner by the text key TIPO (owner
  prefix + owner code: bensa + asset, grupogenerico + model, USUARIO
  + user, TECNICO + technician, FORNEC + party, CPR + title,
  MSM + internal message, empresa ...). The general document archive of the company
  files its rows by category (ARQUIVO) and sub-type (TIPO).

  Key: NUMERO comes from GEN_IMAGENS through the BEFORE INSERT trigger. A
  missing key is taken from the generator, a key typed ahead of the
  generator moves the generator up to it, a key that is already taken gets
  the next generator value.
*/

CREATE GENERATOR GEN_IMAGENS;

CREATE TABLE IMAGENS (
  NUMERO              INTEGER NOT NULL,
  TIPO                VARCHAR(30),
  NOME                VARCHAR(50) NOT NULL,
  CODIGO              VARCHAR(4),
  IMAGEM              BLOB SUB_TYPE 0,
  EXTENSAO            VARCHAR(20),
  DESCRICAO           BLOB SUB_TYPE 1,
  DATA                DATE DEFAULT CURRENT_DATE NOT NULL,
  USER1               INTEGER,
  DATA1               TIMESTAMP,
  USER2               INTEGER,
  DATA2               TIMESTAMP,
  VENCIMENTO          DATE,
  ARQUIVO             VARCHAR(40),
  LOCAL               VARCHAR(50),
  CONSTRAINT PK_IMAGENS PRIMARY KEY (NUMERO)
);
-- the bank lists the items of one owner key
CREATE INDEX IX_IMAGENS_TIPO ON IMAGENS (TIPO, NOME);
-- the general archive lists by category
CREATE INDEX IX_IMAGENS_ARQUIVO ON IMAGENS (ARQUIVO, TIPO);

SET TERM ^ ;

CREATE TRIGGER IMAGENS_BI FOR IMAGENS
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.NUMERO IS NULL) THEN
    NEW.NUMERO = GEN_ID(GEN_IMAGENS, 1);
  ELSE IF (NEW.NUMERO > GEN_ID(GEN_IMAGENS, 0)) THEN
    NEW.NUMERO = GEN_ID(GEN_IMAGENS, CAST(NEW.NUMERO AS BIGINT) - GEN_ID(GEN_IMAGENS, 0));
  ELSE IF (EXISTS (SELECT 1 FROM IMAGENS X WHERE X.NUMERO = NEW.NUMERO)) THEN
    NEW.NUMERO = GEN_ID(GEN_IMAGENS, 1);
END^


SET TERM ; ^
