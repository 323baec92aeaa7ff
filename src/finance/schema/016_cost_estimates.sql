-- Yearly standard unit costs of an item (the estimates compare with the newest year), and one
-- estimate row per stock line.
CREATE TABLE inv_items_stdPrice (
  ItemId INTEGER NOT NULL,
  year INTEGER NOT NULL,
  stdMtrlPrice DOUBLE PRECISION,
  stdScPrice DOUBLE PRECISION,
  stdManPrice DOUBLE PRECISION,
  stdMakePrice DOUBLE PRECISION,
  StdDepreciation DOUBLE PRECISION,
  StdRepairs DOUBLE PRECISION,
  StdPremiums DOUBLE PRECISION,
  StdBusinessCost DOUBLE PRECISION,
  StdlightWater DOUBLE PRECISION,
  StdOtherCost DOUBLE PRECISION,
  StdGasCost DOUBLE PRECISION,
  StdRentCost DOUBLE PRECISION,
  Stdtransport DOUBLE PRECISION
);
CREATE UNIQUE INDEX UQ_inv_items_stdPrice_item_year ON inv_items_stdPrice (ItemId, year);

CREATE UNIQUE INDEX UQ_Trans_Lines_Cost_line ON Trans_Lines_Cost (TransLid);
