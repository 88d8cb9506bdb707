-- Renders a raw stereo float file through the plug-in on a track of a headless session.
-- Environment: ONDREL_VST3_DIR, ONDREL_SESSION_DIR, ONDREL_INPUT, ONDREL_OUTPUT_DIR, ONDREL_RATE,
-- ONDREL_PARAMS ("index=value;..." plain parameter values, set before rendering).

local function env (name)
	local v = os.getenv (name)
	assert (v ~= nil and v ~= "", name .. " is not set")
	return v
end

ARDOUR.config ():set_plugin_path_vst3 (env ("ONDREL_VST3_DIR"))
AudioEngine:set_backend ("None (Dummy)", "", "")
local rate = tonumber (env ("ONDREL_RATE"))
local s = create_session (env ("ONDREL_SESSION_DIR"), "render", rate)
assert (s, "no session")

tracks = Session:new_audio_track (2, 2, nil, 1, "Render", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
track = tracks:front ()

player = ARDOUR.LuaAPI.new_luaproc (Session, "Ondrel Raw Player")
assert (not player:isnil (), "raw player script not found")

-- Input: the raw file into the player's shared memory, sample by sample (no large Lua tables),
-- before the player joins the track so that the engine never reads it while it is written.
local f = assert (io.open (env ("ONDREL_INPUT"), "rb"))
local bytes = f:read ("a")
f:close ()
local frames = #bytes // 8
shm = player:to_insert ():plugin (0):to_luaproc ():shmem ()
shm:allocate (1 + 2 * frames)
shm:to_int (0):array ()[1] = frames
data = shm:to_float (1):array ()
for i = 1, 2 * frames do
	data[i] = string.unpack ("<f", bytes, 4 * i - 3)
end
bytes = nil

track:add_processor_by_index (player, 0, nil, true)

plugin = ARDOUR.LuaAPI.new_plugin (Session, "K735 Ondrel", ARDOUR.PluginType.VST3, "")
assert (not plugin:isnil (), "plug-in not found")
track:add_processor_by_index (plugin, 1, nil, true)
insert = plugin:to_insert ()
print ("PLUGIN " .. insert:plugin (0):name () .. " by " .. insert:plugin (0):maker ())
print ("PARAMETERS " .. insert:plugin (0):parameter_count ())

local params = os.getenv ("ONDREL_PARAMS") or ""
for index, value in string.gmatch (params, "(%d+)=([-%d%.e]+)") do
	assert (ARDOUR.LuaAPI.set_processor_param (plugin, tonumber (index), tonumber (value)), "cannot set parameter " .. index)
end


-- Give the plug-in's timer a moment to report a latency that the parameters changed; with
-- ONDREL_WAIT_FOR_LATENCY set, wait (up to 20 s) until the session has heard of one.
sleep (1)
if os.getenv ("ONDREL_WAIT_FOR_LATENCY") then
	for _ = 1, 19 do
		if plugin:signal_latency () > 0 then break end
		sleep (1)
	end
end
print ("LATENCY " .. plugin:signal_latency ())

export = Session:simple_export ()
export:set_range (0, frames)
export:set_folder (env ("ONDREL_OUTPUT_DIR"))
export:set_name ("render")
assert (export:set_preset ("6d2bb1c2-3c5c-4a4e-9a3b-0f8d2e4c7a01"), "export preset missing")
assert (export:run_export (), "export failed")
print ("RENDERED " .. frames)

-- The engine thread finishes writing the file after run_export returns.
sleep (1)

-- Let go of every session object before the session goes, or the collector frees them afterwards.
tracks, track, player, plugin, insert, shm, data, export = nil, nil, nil, nil, nil, nil, nil, nil
collectgarbage ()
close_session ()
