-- An equipment code names one equipment: the plain code index gives way to a unique one.
-- The processes of an equipment are read by Equip_id through IX_WIP_EQUIPMENT_Technics_Equip
-- (Equip_id, CODE), which serves that search as it stands.
DROP INDEX IX_WIP_EQUIPMENT_CODE;
CREATE UNIQUE INDEX UQ_WIP_EQUIPMENT_CODE ON WIP_EQUIPMENT (CODE);
