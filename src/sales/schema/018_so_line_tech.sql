-- The process hours an order line booked per process and day for its promise estimate (its own
-- share of MPS_CRPCALCULA.ndHour), removed with the line.
CREATE TABLE OM_SoLnTech (
  soLid INTEGER NOT NULL,
  Tech_code VARCHAR(50) NOT NULL,
  nddate TIMESTAMP NOT NULL,
  ndHour DOUBLE PRECISION NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX UQ_OM_SoLnTech_day ON OM_SoLnTech (soLid, Tech_code, nddate);
