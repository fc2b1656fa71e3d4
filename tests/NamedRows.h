// Table rows print as their names, in a failure's message and in the names of the cases. The
// template joins the including file's own unnamed namespace, where its row types live and
// where GoogleTest's printer finds it.
#pragma once

#include <ostream>

namespace {

template <typename TCase>
requires requires(const TCase& c)
{
    c.Name;
}
void PrintTo(const TCase& Case, std::ostream* Os)
{
    *Os << Case.Name;
}

} // namespace
