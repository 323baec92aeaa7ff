-- Offcuts (cut-offs, shavings and scrap of a material), held apart from the item stock with one
-- current quantity each; an item names the offcut its processing yields (inv_items.RemainderId).
CREATE TABLE ReMainder (
  id INTEGER NOT NULL PRIMARY KEY,
  RemCode VARCHAR(10),
  RemName VARCHAR(30),
  RemUnit VARCHAR(20),
  curQty DOUBLE PRECISION NOT NULL DEFAULT 0,
  Position VARCHAR(200)
);
CREATE INDEX IX_ReMainder_RemCode ON ReMainder (RemCode);
