-- Before typed times were read as dates, SQLite kept the times of completion records as the
-- operator typed them ("2026/12/1 6:30", "2026-12-1", an ISO "2026-12-01T06:30:00.000") or as an
-- empty text for a cleared cell. Such a record fell in no piece-rate period, and saving it again
-- was refused. The installer gives each of them the one stored form (see Schema.h).
WIP_TECH_OPOR_Detail ActStart_time
WIP_TECH_OPOR_Detail ActEnd_time
WIP_TECH_OPOR_Detail CREATION_DATE
WIP_TECH_OPOR_Detail AuditTime
WIP_TECH_OPOR_Detail QltAdtTime
