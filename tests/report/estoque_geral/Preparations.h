#pragma once

#include "TemplateCheck.h"

// The preparation each statement of the report gets before it opens: the
// block lists of its before-open handler and the values given by the handler
// and by the run dispatcher.
Preparation preparationOf(const QString &statement);

// The summary statement that drives a detail statement ("" for a summary).
QString masterOf(const QString &statement);
