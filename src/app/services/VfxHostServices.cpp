/*
 * Fills the effect host, effect resource and insert service slots with entries that forward to the
 * plug-in code, and registers one exit hook. Callers hold a plug-in instance only as an untyped
 * pointer: it comes from createVfxInstance, goes back in for the time, plug-in and frame calls,
 * and ends at releaseVfxInstance. Nothing is rendered while the slots are filled; the work happens
 * when a caller uses an entry.
 */
#include "app/services/VfxHostServices.h"

#include <cstdint>

#include "app/application/AppHooks.h"
#include "app/frame/commands/FrameMessages.h"
#include "model/insert/InsertServices.h"
#include "records/PlayListEntry.h"
#include "video/engine/EngineServices.h"
#include "videofx/transitions/TransitionFiles.h"
#include "videofx/transitions/TransitionSeries.h"
#include "videofx/vfx/VFX.h"
#include "videofx/vfx/Vfx3D.h"

namespace {

// The cast checks nothing, so the pointer must be one that createVfxInstance returned. Null stays
// null, which the callers below test for.
vfx::VfxInstance* Instance(void* instance) { return static_cast<vfx::VfxInstance*>(instance); }

}  // namespace

void InstallVfxHostServices() {
  vfx::RegisterVfxAttachments();

  VideoEffectHostServiceSlot().Update([](VideoEffectHostServices& host) {
    host.createVfxInstance = [](SampleInfo* track, PlayListEntry* object, int32_t position, int32_t) -> void* {
      return vfx::PreparePluginInstance(track, object, position, 0);
    };
    host.releaseVfxInstance = vfx::ReleaseVfxInstance;
    host.vfxInstanceServes = [](void* instance, PlayListEntry* object, int32_t position) {
      return vfx::InstanceServes(Instance(instance), object, position);
    };
    // Sets the instance's clock and, if the call has parameters, the same moment as part of a
    // total. With a range from 1000 to 5000 and sinceStart 250, part is 250 and total 4000. A null
    // instance gives 0 and leaves duration untouched.
    host.setVfxInstanceTime = [](void* instance, int32_t sinceStart, double* duration) {
      vfx::VfxInstance* i = Instance(instance);
      if (!i) return 0.0;
      i->time = sinceStart;
      if (i->call.params) {
        i->call.params->part = sinceStart;
        i->call.params->total = i->rangeEnd - i->rangeStart;
      }
      if (duration) *duration = i->duration;
      return i->time;
    };
    host.vfxPlugIn = [](void* instance) -> VfxPlugInRecord* { return instance ? &Instance(instance)->call : nullptr; };
    host.prepareVfxPlugIn = [](void* instance, PlayListEntry* object, LONG width, LONG height, double,
                               const RECT* target, int32_t what) {
      vfx::VfxInstance* i = Instance(instance);
      return i && vfx::Prepare3DPluginFrame(&i->call, object, width, height, target, 0, 0, what != 0);
    };
    // 3D transitions that a plug-in renders through OpenGL draw only on the
    // user-interface thread, as the settings dialog's check says too.
    host.hasForegroundOnly3DEffects = [](ProjektInfo* movie) {
      return !Is3DUsingDirectX() && vfx::ProjektHas3DTransitions(movie);
    };
  });

  EffectResourceServiceSlot().Update([](EffectResourceServices& effects) {
    effects.usesResource = vfx::UsesPluginRecord;
    effects.rebuild3DModelPath = [](PlayListEntry* object, const void*) { vfx::UpdatePluginObjectFileName(object); };
    // Only marks the object as changed; nothing is rebuilt here.
    effects.refresh3DEffectObject = [](const void*, PlayListEntry* object) {
      if (object) object->ple_Flags |= PLE_CHANGED;
    };
  });

  InsertServiceSlot().Update([](InsertServices& insert) {
    insert.createPluginMediaProjekt = vfx::CreatePluginMediaProject;
    insert.get3DSeriesName = Get3DSeriesName;
    insert.apply3DSeriesToObject = Apply3DSeriesToObject;
  });

  SetAppHook("FreeVfxGlobals", [](intptr_t) -> intptr_t {
    vfx::FreeVfxGlobals();
    return 0;
  });
}
