-- Substitute items of an item: Replace_Item_ID may stand in for ITEM_ID in the proportion
-- Replace_proportion. Kept on the item maintenance form's page "可替代项目".
CREATE TABLE inv_items_replace (
  ITEM_ID INTEGER NOT NULL,
  Replace_Item_ID INTEGER NOT NULL,
  Replace_Item_Code VARCHAR(30),
  Replace_Item_Name VARCHAR(50),
  Replace_proportion DOUBLE PRECISION,
  CREATION_DATE TIMESTAMP,
  CREATED_BY INTEGER,
  LAST_UPDATE_DATE TIMESTAMP,
  LAST_UPDATED_BY INTEGER,
  LAST_LOGIN_ID INTEGER,
  COMMENTS VARCHAR(100),
  PRIMARY KEY (ITEM_ID, Replace_Item_ID)
);
