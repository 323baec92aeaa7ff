-- The product BOM's routing and inspection rows carry their audit columns and inspection state,
-- and the inspection characteristics of an operation are read by the operation.

ALTER TABLE BOM_PDT_items_Technics ADD COLUMN CREATION_DATE TIMESTAMP;
ALTER TABLE BOM_PDT_items_Technics ADD COLUMN LAST_UPDATE_DATE TIMESTAMP;
ALTER TABLE BOM_PDT_items_Technics ADD COLUMN LAST_UPDATED_BY INTEGER;
ALTER TABLE BOM_PDT_items_Technics ADD COLUMN LAST_LOGIN_ID INTEGER;

ALTER TABLE BOM_PDT_items_Technics_special ADD COLUMN lot_pass_count INTEGER;
ALTER TABLE BOM_PDT_items_Technics_special ADD COLUMN Last_Check_time TIMESTAMP;
ALTER TABLE BOM_PDT_items_Technics_special ADD COLUMN CREATION_DATE TIMESTAMP;
ALTER TABLE BOM_PDT_items_Technics_special ADD COLUMN LAST_UPDATE_DATE TIMESTAMP;
ALTER TABLE BOM_PDT_items_Technics_special ADD COLUMN LAST_UPDATED_BY INTEGER;
ALTER TABLE BOM_PDT_items_Technics_special ADD COLUMN LAST_LOGIN_ID INTEGER;
CREATE INDEX IX_BOM_PDT_items_Technics_special_tech ON BOM_PDT_items_Technics_special (Technics_ID);
