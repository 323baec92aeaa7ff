// The demo company's equipment: machines and work centres of three workshops with the
// processes they run, and a work-order history that the capacity run turns into coefficients.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// The workshop 冲焊车间 (10103) beside 机加车间 and 装配车间; twelve machines in the three
// workshops, each process with one benchmark machine; operation lines and tickets of the last
// days (system parameter 1048 set to 60 days where it was 0), by which the capacity run raises
// the coefficient of the second lathe for 粗车 (2.4) and lowers that of the second assembly
// line (0.64), and leaves the drill of the machining centre where it is. Only once: nothing is
// added where machine JC-01 is there. After the processes and the demo's work orders.
void AddDemoEquipment(db::Connection& conn);

} // namespace tarn
