// The forms of the client: every subsystem registers the forms of its menu codes. The client
// and the programs that render its screens register them through this one function, so that
// a picture shows what an operator sees.
#pragma once

namespace tarn {

class FormRegistry;

void RegisterClientForms(FormRegistry& forms);

} // namespace tarn
