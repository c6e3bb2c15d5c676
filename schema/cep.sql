/*
  CEP - postal-code database (SQL dialect 3, character set WIN1252).

  Holds the national postal-code table (CEP) and the selectable procedure
  BUSCAENDERECOPORCEP that the address fill-in of the users and the
  clients and suppliers forms calls with an 8-digit postal code.

  Key: ID_CEP comes from GEN_CEP_ID through the BEFORE INSERT trigger. A
  missing key is taken from the generator, a key typed ahead of the
  generator moves the generator up to it, a key that is already taken gets
  the next generator value.
*/

CREATE GENERATOR GEN_CEP_ID;

-- one row per postal code, CEP holds the 8 digits without punctuation
CREATE TABLE CEP (
  ID_CEP              INTEGER NOT NULL,
  UFE_SG              VARCHAR(2),
  LOC_NO              VARCHAR(60),
  BAI_NO              VARCHAR(72),
  LOG_NO              VARCHAR(150),
  CEP                 VARCHAR(16),
  LOG_COMPLEMENTO     VARCHAR(100),
  CONSTRAINT PK_CEP PRIMARY KEY (ID_CEP)
);
CREATE INDEX IX_CEP_CEP ON CEP (CEP);

SET TERM ^ ;

CREATE TRIGGER CEP_BI FOR CEP
ACTIVE BEFORE INSERT POSITION 0
AS
BEGIN
  IF (NEW.ID_CEP IS NULL) THEN
    NEW.ID_CEP = GEN_ID(GEN_CEP_ID, 1);
  ELSE IF (NEW.ID_CEP > GEN_ID(GEN_CEP_ID, 0)) THEN
    NEW.ID_CEP = GEN_ID(GEN_CEP_ID, CAST(NEW.ID_CEP AS BIGINT) - GEN_ID(GEN_CEP_ID, 0));
  ELSE IF (EXISTS (SELECT 1 FROM CEP X WHERE X.ID_CEP = NEW.ID_CEP)) THEN
    NEW.ID_CEP = GEN_ID(GEN_CEP_ID, 1);
END^


/* Address of a postal code: zero or one row. The code arrives as a number
   (leading zeros lost), so it is padded back to 8 digits, rows loaded with
   the punctuated forms 99999-999 and 99.999-999 are found as well. */
CREATE PROCEDURE BUSCAENDERECOPORCEP (CEP INTEGER)
RETURNS (
  ENDERECO            VARCHAR(200),
  BAIRRO              VARCHAR(72),
  CIDADE              VARCHAR(60),
  UF                  CHAR(2))
AS
DECLARE VARIABLE DIGITOS VARCHAR(8);
DECLARE VARIABLE FORMA1 VARCHAR(9);
DECLARE VARIABLE FORMA2 VARCHAR(10);
BEGIN
  IF (CEP IS NULL OR CEP <= 0 OR CEP > 99999999) THEN
    EXIT;
  DIGITOS = LPAD(CAST(CEP AS VARCHAR(8)), 8, '0');
  FORMA1 = SUBSTRING(DIGITOS FROM 1 FOR 5) || '-' || SUBSTRING(DIGITOS FROM 6 FOR 3);
  FORMA2 = SUBSTRING(DIGITOS FROM 1 FOR 2) || '.' || SUBSTRING(DIGITOS FROM 3 FOR 3)
           || '-' || SUBSTRING(DIGITOS FROM 6 FOR 3);
  FOR SELECT FIRST 1 C.LOG_NO, C.BAI_NO, C.LOC_NO, C.UFE_SG
      FROM CEP C
      WHERE C.CEP = :DIGITOS OR C.CEP = :FORMA1 OR C.CEP = :FORMA2
      ORDER BY C.ID_CEP
      INTO :ENDERECO, :BAIRRO, :CIDADE, :UF
  DO
    SUSPEND;
END^

SET TERM ; ^
