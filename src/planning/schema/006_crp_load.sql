-- The per-process, per-day load that order-line promise estimates book (ndHour of CanGiveHour
-- the process can give that day), and the run lock of the scheduler (Tarnsys_state row 5101:
-- 0 free, 1 a run holds it).
CREATE TABLE MPS_CRPCALCULA (
  Tech_code VARCHAR(50) NOT NULL,
  Tech_name VARCHAR(50),
  nddate TIMESTAMP NOT NULL,
  ndHour DOUBLE PRECISION NOT NULL DEFAULT 0,
  CanGiveHour DOUBLE PRECISION NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX UQ_MPS_CRPCALCULA_day ON MPS_CRPCALCULA (Tech_code, nddate);

INSERT INTO Tarnsys_state (id, curState, COMMENT) VALUES (5101, 0, 'APS');
