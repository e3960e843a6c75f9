#include "Context.h"

Context *Context::instance()
{
    static Context context;
    return &context;
}
