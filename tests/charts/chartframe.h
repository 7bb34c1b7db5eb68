// The frame of a chart pass about (rc, dc) with field w, its window set.
#pragma once
#include <charts/chart.h>

inline charts::ChartFrame chart_frame(double rc, double dc, double w) {
  charts::ChartFrame f;
  f.rc = rc;
  f.dc = dc;
  f.w_de = w;
  charts::chart_window(f);
  return f;
}
