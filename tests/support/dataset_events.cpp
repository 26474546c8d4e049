/*
 * Looks up a dataset's notify event by its exact name, so tests can attach handlers from tables of
 * cases. A name that differs only in case, such as "beforeopen", is not found.
 */
#include "support/dataset_events.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace ruduv::testing {

TDataSet::TDataSetNotifyEvent& EventNamed(TDataSet& d, std::string_view name) {
  // The table is rebuilt from the given dataset's members on each call, so the reference returned
  // is that dataset's own event.
  const std::pair<std::string_view, TDataSet::TDataSetNotifyEvent*> events[] = {
      {"BeforeOpen", &d.BeforeOpen},     {"AfterOpen", &d.AfterOpen},
      {"BeforeClose", &d.BeforeClose},   {"AfterClose", &d.AfterClose},
      {"BeforeInsert", &d.BeforeInsert}, {"AfterInsert", &d.AfterInsert},
      {"BeforeEdit", &d.BeforeEdit},     {"AfterEdit", &d.AfterEdit},
      {"BeforePost", &d.BeforePost},     {"AfterPost", &d.AfterPost},
      {"BeforeCancel", &d.BeforeCancel}, {"AfterCancel", &d.AfterCancel},
      {"BeforeDelete", &d.BeforeDelete}, {"AfterDelete", &d.AfterDelete},
      {"BeforeScroll", &d.BeforeScroll}, {"AfterScroll", &d.AfterScroll},
      {"OnNewRecord", &d.OnNewRecord},   {"OnCalcFields", &d.OnCalcFields},
  };
  // A linear search of the eighteen names; the first equal name wins, and if none matches the
  // function throws instead of returning.
  for (const auto& [eventName, event] : events)
    if (eventName == name) return *event;
  throw std::invalid_argument("no dataset event " + std::string(name));
}

}  // namespace ruduv::testing
