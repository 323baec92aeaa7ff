// The demo company's work calendars and equipment operators.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// The standard calendar of 生产部 (Monday to Friday, two shifts a day; its workshops work by
// it), a holiday of the whole production, a Saturday of overtime in 机加车间, and ten
// operators of the workshops, eight of them on a machine. Only once: nothing is added where a
// calendar is there. After the personnel and the equipment.
void AddDemoCalendars(db::Connection& conn);

} // namespace tarn
