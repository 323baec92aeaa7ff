// The demo company's product categories, filed product BOMs and switched supply kinds.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Two levels of product categories (减速机 with 立式减速机 and 卧式减速机; 齿轮箱 with 标准齿轮箱),
// three products filed in them (减速机总成 20110003 three levels deep through the active
// sub-assembly 齿轮箱总成 20210003 and its 输入轴, which 减速机总成 20110002 uses too; 齿轮箱总成
// 20210002), and a few items switched between make, subcontract and buy. Only once: nothing is
// added where product categories are there. An item keeps a breakdown standard it already has.
void AddDemoProductBoms(db::Connection& conn);

// The product BOM the demo's early orders of 减速机总成 CP-1001 imply (filed under 减速机): one
// 输入轴 YL-2001 and two 深沟球轴承 YL-2002, so that a new order of it is taken. Filed after every
// step of business, so no plan, run or cost made before knew it. Only once: an item that has a
// product BOM keeps it.
void AddDemoSoldProductBoms(db::Connection& conn);

} // namespace tarn
