/*
  SUPORTE - support database (SQL dialect 3, character set WIN1252).

  Holds the shared logo repository of the suite: one company logo per
  company number (CNPJ), read and fed by the clients and suppliers form
  (Drenar Logo do Servidor).
*/

-- company logos by company number (14 digits, no punctuation)
CREATE TABLE CADASTRO (
  CNPJ                VARCHAR(18) NOT NULL,
  NOME                VARCHAR(60),
  LOGO                BLOB SUB_TYPE 0,
  CONSTRAINT PK_CADASTRO PRIMARY KEY (CNPJ)
);
