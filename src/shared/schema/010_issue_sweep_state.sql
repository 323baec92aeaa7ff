-- The mark of the material-issue form's fully-issued sweep: curState 1 once it ran on the
-- current odd day, 0 again on an even day.
INSERT INTO Tarnsys_state (id, curState, COMMENT) VALUES (7121, 0, 'WIP issue sweep');
