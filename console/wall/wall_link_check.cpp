// The link check every wall handler starts with.
#include <QComboBox>

#include "core/Form1.h"

bool Form1::wall_link_check() {
  if (link_open(cbo_ipaddr->currentIndex())) return true;
  report_link_loss();
  return false;
}
