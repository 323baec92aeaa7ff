// The demo company's messaging: what admin, zhangsan and lisi wrote to each other.
#pragma once

namespace tarn::db { class Connection; }

namespace tarn {

// Conversations between admin, zhangsan and lisi on the day before yesterday, yesterday and
// today (by the database server's date when the demo is created), the last message to
// zhangsan still unread, and the work group "生产协调群" of the three with its messages.
// Messaging is switched on (system parameter 990030). Fixed texts. Only once: nothing is added when the group is there.
void AddDemoMessages(db::Connection& conn);

} // namespace tarn
