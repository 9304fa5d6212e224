// applog: the program's logs and the guards of its tasks.
//
//   log.h     the process logger: Print, Logf, Errorf/Warnf/Notef/Debugf, SetDebug
//   writer.h  Writer, one daily log file per component and weekday
//   setup.h   Setup: main, diagnostics and crash files of a component
//   task.h    Guard, Run and Go: tasks whose failures are logged, not fatal
//   hang.h    the hang watch of the window thread and the run marker
#pragma once

#include "applog/hang.h"
#include "applog/log.h"
#include "applog/setup.h"
#include "applog/task.h"
#include "applog/writer.h"
