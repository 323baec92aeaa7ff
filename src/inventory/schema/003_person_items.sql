-- Indirect (non-production) materials held per person: one row per issued document line,
-- QUANTITY as issued and QUANTITY_CUR still held; empID is the employee (HR_Personal.ID),
-- fromMainID / fromLineID the issuing document and line.
CREATE TABLE person_item_contents (
  id INTEGER NOT NULL PRIMARY KEY,
  ITEM_ID INTEGER,
  ITEM_CODE VARCHAR(25),
  ITEM_NAME VARCHAR(50),
  UNIT_CODE VARCHAR(25),
  SPECIFICATION VARCHAR(100),
  UNIT_PRICE DOUBLE PRECISION,
  QUANTITY DOUBLE PRECISION,
  QUANTITY_CUR DOUBLE PRECISION,
  fromMainID INTEGER,
  fromLineID INTEGER,
  empID INTEGER
);
CREATE INDEX IX_person_item_contents_emp ON person_item_contents (empID);
