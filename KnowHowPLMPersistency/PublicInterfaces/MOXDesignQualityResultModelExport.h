#pragma once
// What the plugin exports carries MOXDQ_API; everything else stays hidden.
#define MOXDQ_API __attribute__((visibility("default")))
