-- Readings of an inspected completion report, one row per report and characteristic: the
-- samples in the order taken with their extremes and sum, the samples taken and required,
-- and the moment the row was written (stamped by the writer: SQLite adds no column with a
-- time default to an existing table). The extremes are XmaxVal and XminVal: xmax and xmin
-- name system columns of every PostgreSQL table, which an unquoted name would read instead.
ALTER TABLE WipLineTechChkValues ADD COLUMN PdtTechID INTEGER;
ALTER TABLE WipLineTechChkValues ADD COLUMN Tech_spec_ID INTEGER;
ALTER TABLE WipLineTechChkValues ADD COLUMN chkDate TIMESTAMP;
ALTER TABLE WipLineTechChkValues ADD COLUMN X1 DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN X2 DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN X3 DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN X4 DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN X5 DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN X6 DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN X7 DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN X8 DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN X9 DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN X10 DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN X11 DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN X12 DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN X13 DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN X14 DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN X15 DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN X16 DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN X17 DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN X18 DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN X19 DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN X20 DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN X21 DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN X22 DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN X23 DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN X24 DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN X25 DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN XmaxVal DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN XminVal DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN Xsum DOUBLE PRECISION;
ALTER TABLE WipLineTechChkValues ADD COLUMN chkNum INTEGER DEFAULT 0;
ALTER TABLE WipLineTechChkValues ADD COLUMN askChkNum INTEGER DEFAULT 0;
ALTER TABLE WipLineTechChkValues ADD COLUMN CK_RESULT VARCHAR(10);
ALTER TABLE WipLineTechChkValues ADD COLUMN CkPass_RESULT VARCHAR(10);
CREATE INDEX IX_WipLineTechChkValues_spec ON WipLineTechChkValues (Tech_spec_ID, chkDate);

-- Control-chart factors by subgroup size n (id), from the published tables: A2, d2, d3, D4 of
-- the mean-and-range chart, A3, B3, B4, c4 of the mean-and-deviation chart; row 2 also holds
-- E2, d2, d3, D4 of the moving range of two. A subgroup of one has no factors of its own.
CREATE TABLE Qlt_SPC_Variables_CanstantValues (
  id INTEGER NOT NULL PRIMARY KEY,
  XbarR_A2 DOUBLE PRECISION,
  XbarR_d2 DOUBLE PRECISION,
  XbarR_d3 DOUBLE PRECISION,
  XbarR_d4 DOUBLE PRECISION,
  XbarS_A3 DOUBLE PRECISION,
  XbarS_B3 DOUBLE PRECISION,
  XbarS_B4 DOUBLE PRECISION,
  XbarS_c4 DOUBLE PRECISION,
  XoneR_E2 DOUBLE PRECISION,
  XoneR_d2 DOUBLE PRECISION,
  XoneR_d3 DOUBLE PRECISION,
  XoneR_d4 DOUBLE PRECISION
);
INSERT INTO Qlt_SPC_Variables_CanstantValues (id) VALUES (1);
INSERT INTO Qlt_SPC_Variables_CanstantValues (id, XbarR_A2, XbarR_d2, XbarR_d3, XbarR_d4, XbarS_A3, XbarS_B3, XbarS_B4, XbarS_c4, XoneR_E2, XoneR_d2, XoneR_d3, XoneR_d4)
  VALUES (2, 1.880, 1.128, 0.853, 3.267, 2.659, 0.000, 3.267, 0.7979, 2.660, 1.128, 0.853, 3.267);
INSERT INTO Qlt_SPC_Variables_CanstantValues (id, XbarR_A2, XbarR_d2, XbarR_d3, XbarR_d4, XbarS_A3, XbarS_B3, XbarS_B4, XbarS_c4)
  VALUES (3, 1.023, 1.693, 0.888, 2.574, 1.954, 0.000, 2.568, 0.8862);
INSERT INTO Qlt_SPC_Variables_CanstantValues (id, XbarR_A2, XbarR_d2, XbarR_d3, XbarR_d4, XbarS_A3, XbarS_B3, XbarS_B4, XbarS_c4)
  VALUES (4, 0.729, 2.059, 0.880, 2.282, 1.628, 0.000, 2.266, 0.9213);
INSERT INTO Qlt_SPC_Variables_CanstantValues (id, XbarR_A2, XbarR_d2, XbarR_d3, XbarR_d4, XbarS_A3, XbarS_B3, XbarS_B4, XbarS_c4)
  VALUES (5, 0.577, 2.326, 0.864, 2.114, 1.427, 0.000, 2.089, 0.9400);
INSERT INTO Qlt_SPC_Variables_CanstantValues (id, XbarR_A2, XbarR_d2, XbarR_d3, XbarR_d4, XbarS_A3, XbarS_B3, XbarS_B4, XbarS_c4)
  VALUES (6, 0.483, 2.534, 0.848, 2.004, 1.287, 0.030, 1.970, 0.9515);
INSERT INTO Qlt_SPC_Variables_CanstantValues (id, XbarR_A2, XbarR_d2, XbarR_d3, XbarR_d4, XbarS_A3, XbarS_B3, XbarS_B4, XbarS_c4)
  VALUES (7, 0.419, 2.704, 0.833, 1.924, 1.182, 0.118, 1.882, 0.9594);
INSERT INTO Qlt_SPC_Variables_CanstantValues (id, XbarR_A2, XbarR_d2, XbarR_d3, XbarR_d4, XbarS_A3, XbarS_B3, XbarS_B4, XbarS_c4)
  VALUES (8, 0.373, 2.847, 0.820, 1.864, 1.099, 0.185, 1.815, 0.9650);
INSERT INTO Qlt_SPC_Variables_CanstantValues (id, XbarR_A2, XbarR_d2, XbarR_d3, XbarR_d4, XbarS_A3, XbarS_B3, XbarS_B4, XbarS_c4)
  VALUES (9, 0.337, 2.970, 0.808, 1.816, 1.032, 0.239, 1.761, 0.9693);
INSERT INTO Qlt_SPC_Variables_CanstantValues (id, XbarR_A2, XbarR_d2, XbarR_d3, XbarR_d4, XbarS_A3, XbarS_B3, XbarS_B4, XbarS_c4)
  VALUES (10, 0.308, 3.078, 0.797, 1.777, 0.975, 0.284, 1.716, 0.9727);
INSERT INTO Qlt_SPC_Variables_CanstantValues (id, XbarR_A2, XbarR_d2, XbarR_d3, XbarR_d4, XbarS_A3, XbarS_B3, XbarS_B4, XbarS_c4)
  VALUES (11, 0.285, 3.173, 0.787, 1.744, 0.927, 0.321, 1.679, 0.9754);
INSERT INTO Qlt_SPC_Variables_CanstantValues (id, XbarR_A2, XbarR_d2, XbarR_d3, XbarR_d4, XbarS_A3, XbarS_B3, XbarS_B4, XbarS_c4)
  VALUES (12, 0.266, 3.258, 0.779, 1.717, 0.886, 0.354, 1.646, 0.9776);
INSERT INTO Qlt_SPC_Variables_CanstantValues (id, XbarR_A2, XbarR_d2, XbarR_d3, XbarR_d4, XbarS_A3, XbarS_B3, XbarS_B4, XbarS_c4)
  VALUES (13, 0.249, 3.336, 0.770, 1.693, 0.850, 0.382, 1.618, 0.9794);
INSERT INTO Qlt_SPC_Variables_CanstantValues (id, XbarR_A2, XbarR_d2, XbarR_d3, XbarR_d4, XbarS_A3, XbarS_B3, XbarS_B4, XbarS_c4)
  VALUES (14, 0.235, 3.407, 0.763, 1.672, 0.817, 0.406, 1.594, 0.9810);
INSERT INTO Qlt_SPC_Variables_CanstantValues (id, XbarR_A2, XbarR_d2, XbarR_d3, XbarR_d4, XbarS_A3, XbarS_B3, XbarS_B4, XbarS_c4)
  VALUES (15, 0.223, 3.472, 0.756, 1.653, 0.789, 0.428, 1.572, 0.9823);
INSERT INTO Qlt_SPC_Variables_CanstantValues (id, XbarR_A2, XbarR_d2, XbarR_d3, XbarR_d4, XbarS_A3, XbarS_B3, XbarS_B4, XbarS_c4)
  VALUES (16, 0.212, 3.532, 0.750, 1.637, 0.763, 0.448, 1.552, 0.9835);
INSERT INTO Qlt_SPC_Variables_CanstantValues (id, XbarR_A2, XbarR_d2, XbarR_d3, XbarR_d4, XbarS_A3, XbarS_B3, XbarS_B4, XbarS_c4)
  VALUES (17, 0.203, 3.588, 0.744, 1.622, 0.739, 0.466, 1.534, 0.9845);
INSERT INTO Qlt_SPC_Variables_CanstantValues (id, XbarR_A2, XbarR_d2, XbarR_d3, XbarR_d4, XbarS_A3, XbarS_B3, XbarS_B4, XbarS_c4)
  VALUES (18, 0.194, 3.640, 0.739, 1.608, 0.718, 0.482, 1.518, 0.9854);
INSERT INTO Qlt_SPC_Variables_CanstantValues (id, XbarR_A2, XbarR_d2, XbarR_d3, XbarR_d4, XbarS_A3, XbarS_B3, XbarS_B4, XbarS_c4)
  VALUES (19, 0.187, 3.689, 0.734, 1.597, 0.698, 0.497, 1.503, 0.9862);
INSERT INTO Qlt_SPC_Variables_CanstantValues (id, XbarR_A2, XbarR_d2, XbarR_d3, XbarR_d4, XbarS_A3, XbarS_B3, XbarS_B4, XbarS_c4)
  VALUES (20, 0.180, 3.735, 0.729, 1.585, 0.680, 0.510, 1.490, 0.9869);
INSERT INTO Qlt_SPC_Variables_CanstantValues (id, XbarR_A2, XbarR_d2, XbarR_d3, XbarR_d4, XbarS_A3, XbarS_B3, XbarS_B4, XbarS_c4)
  VALUES (21, 0.173, 3.778, 0.724, 1.575, 0.663, 0.523, 1.477, 0.9876);
INSERT INTO Qlt_SPC_Variables_CanstantValues (id, XbarR_A2, XbarR_d2, XbarR_d3, XbarR_d4, XbarS_A3, XbarS_B3, XbarS_B4, XbarS_c4)
  VALUES (22, 0.167, 3.819, 0.720, 1.566, 0.647, 0.534, 1.466, 0.9882);
INSERT INTO Qlt_SPC_Variables_CanstantValues (id, XbarR_A2, XbarR_d2, XbarR_d3, XbarR_d4, XbarS_A3, XbarS_B3, XbarS_B4, XbarS_c4)
  VALUES (23, 0.162, 3.858, 0.716, 1.557, 0.633, 0.545, 1.455, 0.9887);
INSERT INTO Qlt_SPC_Variables_CanstantValues (id, XbarR_A2, XbarR_d2, XbarR_d3, XbarR_d4, XbarS_A3, XbarS_B3, XbarS_B4, XbarS_c4)
  VALUES (24, 0.157, 3.895, 0.712, 1.548, 0.619, 0.555, 1.445, 0.9892);
INSERT INTO Qlt_SPC_Variables_CanstantValues (id, XbarR_A2, XbarR_d2, XbarR_d3, XbarR_d4, XbarS_A3, XbarS_B3, XbarS_B4, XbarS_c4)
  VALUES (25, 0.153, 3.931, 0.708, 1.541, 0.606, 0.565, 1.435, 0.9896);
