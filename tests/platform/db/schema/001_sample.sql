-- A small module for the installer's own tests.
CREATE TABLE sample_item (
  ID INTEGER NOT NULL PRIMARY KEY,
  NAME VARCHAR(50),
  PIC BLOB,
  AT DATETIME
);
INSERT INTO sample_item (ID, NAME) VALUES (1, '样品');
