/* Small LV2 plug-ins for the plug-in host's tests. The first is a stereo
 * gain whose level lives in the plug-in, outside its ports, and is kept only
 * through the LV2 state interface. A nonzero "Set level" takes over the level
 * on the next block; the output is the input times "Gain" times the level.
 * The second has many control ports (its description is written by the
 * tests): the output is the input times its first control. */
#include <stdlib.h>
#include <string.h>

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

/* Both URIs must match the bundle descriptions letter for letter, since a host finds the
   descriptor in the library by its URI. */
#define GAIN_URI "urn:jxstudio:test:stateful-gain"
#define MANY_URI "urn:jxstudio:test:many-controls"
/* Must equal the number of control ports the tests write into the manifest. */
#define MANY_CONTROLS 26

/* The port pointers belong to the host and are set by connect_port. Only level is the plug-in's
   own data, and the two ids are valid only with the host that mapped them. */
typedef struct {
  const float* in[2];
  float* out[2];
  const float* gain;
  const float* set;
  float level;
  LV2_URID level_key;
  LV2_URID float_type;
} Gain;

static LV2_Handle instantiate(const LV2_Descriptor* descriptor, double rate, const char* path,
                              const LV2_Feature* const* features) {
  (void)descriptor;
  (void)rate;
  (void)path;
  LV2_URID_Map* map = NULL;
  for (int i = 0; features && features[i]; ++i)
    if (strcmp(features[i]->URI, LV2_URID__map) == 0) map = (LV2_URID_Map*)features[i]->data;
  /* Without the map feature the state key has no id, so the instance is refused instead of running
     with a state it could not save. */
  if (!map) return NULL;
  /* Zeroed memory leaves the port pointers null until they are connected; run tests for that on
     the two control ports. */
  Gain* g = (Gain*)calloc(1, sizeof(Gain));
  if (!g) return NULL;
  g->level = 1.0f;
  g->level_key = map->map(map->handle, GAIN_URI "#level");
  g->float_type = map->map(map->handle, LV2_ATOM__Float);
  return g;
}

static void connect_port(LV2_Handle handle, uint32_t port, void* data) {
  Gain* g = (Gain*)handle;
  switch (port) {
    case 0: g->in[0] = (const float*)data; break;
    case 1: g->in[1] = (const float*)data; break;
    case 2: g->out[0] = (float*)data; break;
    case 3: g->out[1] = (float*)data; break;
    case 4: g->gain = (const float*)data; break;
    case 5: g->set = (const float*)data; break;
    default: break;
  }
}

static void run(LV2_Handle handle, uint32_t frames) {
  Gain* g = (Gain*)handle;
  /* The level stays after the port returns to 0: 0.25 for one block and then 0 keeps 0.25. A level
     of 0 can therefore not be set this way. */
  if (g->set && *g->set > 0.0f) g->level = *g->set;
  const float factor = (g->gain ? *g->gain : 1.0f) * g->level;
  for (int c = 0; c < 2; ++c)
    for (uint32_t i = 0; i < frames; ++i) g->out[c][i] = g->in[c][i] * factor;
}

static void cleanup(LV2_Handle handle) { free(handle); }

static LV2_State_Status save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state,
                             uint32_t flags, const LV2_Feature* const* features) {
  (void)flags;
  (void)features;
  Gain* g = (Gain*)handle;
  /* The flags tell the host that the value is plain data it may copy and carry to another machine.
     Key and type go along so that restore can find and check it. */
  return store(state, g->level_key, &g->level, sizeof g->level, g->float_type,
               LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

static LV2_State_Status restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                                uint32_t flags, const LV2_Feature* const* features) {
  (void)flags;
  (void)features;
  Gain* g = (Gain*)handle;
  size_t size = 0;
  uint32_t type = 0, value_flags = 0;
  const void* value = retrieve(state, g->level_key, &size, &type, &value_flags);
  /* A missing value, or one of another size or type, leaves the current level as it is, and the
     call still reports success. */
  if (value && size == sizeof(float) && type == g->float_type) g->level = *(const float*)value;
  return LV2_STATE_SUCCESS;
}

static const void* extension_data(const char* uri) {
  /* Static, because the host keeps using the pointer after this function has returned. */
  static const LV2_State_Interface state = {save, restore};
  return strcmp(uri, LV2_STATE__interface) == 0 ? &state : NULL;
}

/* The two NULL entries are activate and deactivate, which LV2 lets a plug-in leave out. */
static const LV2_Descriptor kDescriptor = {GAIN_URI, instantiate, connect_port, NULL, run, NULL, cleanup,
                                           extension_data};

typedef struct {
  const float* in[2];
  float* out[2];
  const float* controls[MANY_CONTROLS];
} Many;

static LV2_Handle many_instantiate(const LV2_Descriptor* descriptor, double rate, const char* path,
                                   const LV2_Feature* const* features) {
  (void)descriptor;
  (void)rate;
  (void)path;
  (void)features;
  return calloc(1, sizeof(Many));
}

static void many_connect_port(LV2_Handle handle, uint32_t port, void* data) {
  Many* m = (Many*)handle;
  /* Port 4 becomes controls[0] and port 29 controls[25]; 30 and above are ignored. */
  if (port < 2) m->in[port] = (const float*)data;
  else if (port < 4) m->out[port - 2] = (float*)data;
  else if (port < 4 + MANY_CONTROLS) m->controls[port - 4] = (const float*)data;
}

static void many_run(LV2_Handle handle, uint32_t frames) {
  Many* m = (Many*)handle;
  /* Read once per block, so the factor is constant within it. An unconnected first control means a
     gain of 1. */
  const float factor = m->controls[0] ? *m->controls[0] : 1.0f;
  for (int c = 0; c < 2; ++c)
    for (uint32_t i = 0; i < frames; ++i) m->out[c][i] = m->in[c][i] * factor;
}

static const void* many_extension_data(const char* uri) {
  (void)uri;
  return NULL;
}

/* Shares cleanup with the first plug-in, which works because both instances are a single calloc
   block. */
static const LV2_Descriptor kManyDescriptor = {MANY_URI, many_instantiate, many_connect_port, NULL, many_run, NULL,
                                               cleanup, many_extension_data};

/* A host counts up from 0 until it gets NULL, so the indices must have no gap. */
LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  return index == 0 ? &kDescriptor : index == 1 ? &kManyDescriptor : NULL;
}
