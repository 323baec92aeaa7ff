-- Department stock of a work order's components: what a department received for a work
-- order beyond its need (item_quantity) and how much of it has been used since (qry_used).

CREATE TABLE WIP_DEPT_ITEMS_content (
  id INTEGER NOT NULL PRIMARY KEY,
  dept_id INTEGER,
  wip_id INTEGER,
  inv_item_id INTEGER,
  item_quantity DOUBLE PRECISION,
  qry_used DOUBLE PRECISION,
  Loc_code VARCHAR(20),
  LOC_SOURCE_TYPE VARCHAR(20),
  LOC_Source_lineID INTEGER
);
CREATE INDEX IX_WIP_DEPT_ITEMS_content_wip ON WIP_DEPT_ITEMS_content (wip_id, inv_item_id);
