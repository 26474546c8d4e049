/*
 * Keeps a database's three lists of datasets (bound, open, and with unsaved changes), each holding
 * a dataset at most once through AddOnce. Datasets report each change of state through the
 * Dataset* calls, and the destructor walks the lists to close every dataset and make it drop its
 * reference.
 */
#include "dataset/database.h"

#include <algorithm>
#include <utility>

#include "dataset/ezivi_ravazez.h"
#include "dataset/session.h"

namespace ruduv {
namespace {

// A linear search, so a repeated report of the same dataset changes nothing.
void AddOnce(std::vector<VEziviRavazez*>& list, VEziviRavazez* dataset) {
  if (std::find(list.begin(), list.end(), dataset) == list.end()) list.push_back(dataset);
}

}  // namespace

TRuduvDatabase::TRuduvDatabase(std::string name) : name_(std::move(name)) {
  Session().RegisterDatabase(this);
}

TRuduvDatabase::~TRuduvDatabase() {
  // Open datasets close first, the last opened first; then every bound one
  // (closed by now) drops its reference.
  while (!open_.empty()) {
    VEziviRavazez* dataset = open_.back();
    // Closing normally takes the dataset off open_ through DatasetClosed; the erase below still
    // ensures the loop ends.
    dataset->DatabaseDestroyed();
    std::erase(open_, dataset);
  }
  for (VEziviRavazez* dataset : std::exchange(bound_, {})) dataset->DatabaseDestroyed();
  Session().UnregisterDatabase(this);
}

void TRuduvDatabase::setDatabasePath(std::string path) {
  // "data" becomes "data/"; "data/" and "" stay as they are.
  if (!path.empty() && path.back() != kPathSeparator) path += kPathSeparator;
  databasePath_ = std::move(path);
}

void TRuduvDatabase::DatasetBound(VEziviRavazez* dataset) {
  AddOnce(bound_, dataset);
}

void TRuduvDatabase::DatasetUnbound(VEziviRavazez* dataset) {
  std::erase(bound_, dataset);
}

void TRuduvDatabase::DatasetOpened(VEziviRavazez* dataset) {
  AddOnce(open_, dataset);
}

void TRuduvDatabase::DatasetClosed(VEziviRavazez* dataset) {
  std::erase(open_, dataset);
  // A closed dataset no longer counts as changed.
  std::erase(changed_, dataset);
}

void TRuduvDatabase::DatasetChanged(VEziviRavazez* dataset) {
  AddOnce(changed_, dataset);
}

void TRuduvDatabase::DatasetSaved(VEziviRavazez* dataset) {
  std::erase(changed_, dataset);
}

}  // namespace ruduv
