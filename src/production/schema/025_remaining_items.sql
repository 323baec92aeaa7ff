-- Expected by-products of a completed work order: one row per order and by-product item,
-- written again at each completion so that the quantity is replaced, never added. The table
-- is built anew because SQLite cannot add a default to its existing CLOSEFLAG; its rows stay.
CREATE TABLE WIP_Remaining_Items_new (
  id INTEGER NOT NULL PRIMARY KEY,
  WIP_ID INTEGER,
  INV_ITEM_ID INTEGER,
  INV_ITEM_CODE VARCHAR(25),
  INV_ITEM_NAME VARCHAR(50),
  UNIT_CODE VARCHAR(25),
  STD_QTY DOUBLE PRECISION,
  ACCEPT_QTY DOUBLE PRECISION DEFAULT 0,
  CLOSEFLAG VARCHAR(1) DEFAULT 'N'
);
INSERT INTO WIP_Remaining_Items_new (id, CLOSEFLAG)
SELECT id, COALESCE(CLOSEFLAG, 'N') FROM WIP_Remaining_Items_ALL;
DROP TABLE WIP_Remaining_Items_ALL;
ALTER TABLE WIP_Remaining_Items_new RENAME TO WIP_Remaining_Items_ALL;
CREATE UNIQUE INDEX UX_WIP_Remaining_Items_wip_item ON WIP_Remaining_Items_ALL (WIP_ID, INV_ITEM_ID);
