-- Engineering comment of a component of a sales-order line: six reference values and a text,
-- one row per order line and component item.
CREATE TABLE OM_so_items_comment (
  ID INTEGER NOT NULL PRIMARY KEY,
  so_lineID INTEGER NOT NULL,
  inv_item_id INTEGER NOT NULL,
  refValue11 DOUBLE PRECISION DEFAULT 0,
  refValue12 DOUBLE PRECISION DEFAULT 0,
  refValue21 DOUBLE PRECISION DEFAULT 0,
  refValue22 DOUBLE PRECISION DEFAULT 0,
  refValue31 DOUBLE PRECISION DEFAULT 0,
  refValue32 DOUBLE PRECISION DEFAULT 0,
  comment VARCHAR(200)
);
CREATE INDEX IX_OM_so_items_comment_line ON OM_so_items_comment (so_lineID, inv_item_id);
