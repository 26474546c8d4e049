#include "dataset/database.h"

#include <algorithm>

#include "dataset/session.h"

namespace ruduv {
namespace {

void AddOnce(std::vector<VEziviRavazez*>& list, VEziviRavazez* dataset) {
  if (std::find(list.begin(), list.end(), dataset) == list.end()) list.push_back(dataset);
}

}  // namespace

TRuduvDatabase::TRuduvDatabase(std::string name) : name_(std::move(name)) {
  Session().RegisterDatabase(this);
}

TRuduvDatabase::~TRuduvDatabase() {
  Session().UnregisterDatabase(this);
}

void TRuduvDatabase::setDatabasePath(std::string path) {
  if (!path.empty() && path.back() != kPathSeparator) path += kPathSeparator;
  databasePath_ = std::move(path);
}

void TRuduvDatabase::DatasetOpened(VEziviRavazez* dataset) {
  AddOnce(open_, dataset);
}

void TRuduvDatabase::DatasetClosed(VEziviRavazez* dataset) {
  std::erase(open_, dataset);
  std::erase(changed_, dataset);
}

void TRuduvDatabase::DatasetChanged(VEziviRavazez* dataset) {
  AddOnce(changed_, dataset);
}

void TRuduvDatabase::DatasetSaved(VEziviRavazez* dataset) {
  std::erase(changed_, dataset);
}

}  // namespace ruduv
