-- Session half of scripts/ardour-latency-check.sh, run by ardour7-lua (see that script for the
-- whole procedure). Arguments:
--   create <session-dir> <name> <VST3|LXVST> <bands> <mix-index> <bands-index> <save 0|1>
--          [<index>=<normalised value>,...]
--   reopen <session-dir> <name>
-- Prints PARAM, LATENCY, RESIDUAL_DB, LEVEL_DB and CORRELATION lines, and CHECK_OK once
-- everything ran.

local METER = "Latency Check Meter"
local TRACK_A = "Plugged"
local TRACK_B = "Inverted"
local SETTLE = 2.0 -- seconds of play before a window starts: lets Ardour apply latency changes
local WINDOW = 1.0 -- seconds each level is measured over
local TAKE = 10.0 -- seconds recorded: covers every window of either pass

local function fail (msg)
	print ("CHECK_FAILED " .. msg)
	error (msg)
end

local function processor_named (route, name)
	local i = 0
	while true do
		local p = route:nth_processor (i)
		if p:isnil () then return nil end
		if p:display_name () == name then return p end
		i = i + 1
	end
end

local function the_plugin (route)
	local i = 0
	while true do
		local p = route:nth_plugin (i)
		if p:isnil () then return nil end
		if p:display_name () ~= METER then return p end
		i = i + 1
	end
end

local function start_engine ()
	-- The Dummy backend's capture ports play a generator chosen by "device" name; noise is
	-- broadband, so any misalignment leaves a residual at every frequency.
	local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
	if backend:isnil () then fail ("no Dummy backend") end
	backend:set_device_name ("Uniform White Noise")
end

local window_id = 0

-- Restarts every meter's window, waits until each has started, lets one window pass and
-- returns the levels (dB) keyed by the meters given.
local function measure (meters)
	window_id = window_id + 1
	for _, m in pairs (meters) do
		if not ARDOUR.LuaAPI.set_processor_param (m, 0, window_id) then fail ("cannot reset a meter") end
	end
	local deadline = ARDOUR.LuaAPI.monotonic_time () + 5e6
	for key, m in pairs (meters) do
		local shm = m:to_insert ():plugin (0):to_luaproc ():shmem ():to_float (0):array ()
		while shm[3] ~= window_id do
			if ARDOUR.LuaAPI.monotonic_time () > deadline then fail ("meter " .. key .. " does not run") end
			ARDOUR.LuaAPI.usleep (10000)
		end
	end
	sleep (WINDOW)
	local out = {}
	for key, m in pairs (meters) do
		local shm = m:to_insert ():plugin (0):to_luaproc ():shmem ():to_float (0):array ()
		if shm[3] ~= window_id or shm[2] < 0.5 * WINDOW * Session:nominal_sample_rate () then
			fail ("meter " .. key .. " saw too little audio")
		end
		out[key] = shm[1]
	end
	-- Past the end of the take both tracks play silence, which would pass for a perfect null.
	if Session:transport_sample () >= TAKE * Session:nominal_sample_rate () then fail ("played past the take") end
	if out.b < -100 then fail ("the take is silent") end
	return out
end

local function report (stage, plugin_proc, track, meters)
	local lv = measure (meters)
	print (string.format ("LATENCY plugin=%d track=%d stage=%s",
		plugin_proc:signal_latency (), track:signal_latency (), stage))
	-- Each track reaches the master at unity (stereo track, centred balance), so the master's
	-- level relative to the un-plugged track alone is the part of the signal that did not null.
	-- The meter gives -1000 for digital silence: an exact null.
	local residual = lv.master <= -1000 and "-inf" or string.format ("%.1f", lv.master - lv.b)
	print (string.format ("RESIDUAL_DB %s stage=%s", residual, stage))
	print (string.format ("LEVEL_DB master=%.2f plugged=%.2f inverted=%.2f stage=%s",
		lv.master, lv.a, lv.b, stage))
	-- A plug-in whose dry gain is not exactly 1 cannot null however well aligned; the
	-- correlation of the two tracks tells alignment apart from gain: master = a + b, so
	-- 2 cov (a, -b) = Pa + Pb - Pmaster. Near 1 means aligned, near 0 (noise) misaligned.
	local pa, pb = 10 ^ (lv.a / 10), 10 ^ (lv.b / 10)
	local pm = lv.master <= -1000 and 0 or 10 ^ (lv.master / 10)
	print (string.format ("CORRELATION %.4f stage=%s", (pa + pb - pm) / (2 * math.sqrt (pa * pb)), stage))
end

local function add_meter (route, index)
	local m = ARDOUR.LuaAPI.new_luaproc (Session, METER)
	if m:isnil () then fail ("meter script not found") end
	if route:add_processor_by_index (m, index, nil, true) ~= 0 then fail ("cannot add meter") end
	return m
end

local function print_params (proc)
	local plug = proc:to_insert ():plugin (0)
	for i = 0, plug:parameter_count () - 1 do
		local cid, ref = plug:nth_parameter (i, true)
		if ref[2] then
			local _, d = plug:get_parameter_descriptor (cid, ARDOUR.ParameterDescriptor ())
			local pd = d[2]
			local value = ARDOUR.LuaAPI.get_plugin_insert_param (proc:to_insert (), i, true)
			print (string.format ("PARAM index=%d %s value=%g range=%g..%g name=%s", i,
				plug:parameter_is_input (cid) and "in" or "out", value, pd.lower, pd.upper,
				plug:parameter_label (cid)))
		end
	end
end

-- Sets a parameter from a normalised value, mapped onto the range Ardour shows for it.
local function set_param (proc, index, normalised, what)
	local plug = proc:to_insert ():plugin (0)
	-- Some plug-in types do not range-check the index themselves (and crash).
	if index >= plug:parameter_count () then fail (what .. " index " .. index .. " does not exist") end
	local cid, ref = plug:nth_parameter (index, true)
	if not ref[2] then fail (what .. " index " .. index .. " does not exist") end
	local _, d = plug:get_parameter_descriptor (cid, ARDOUR.ParameterDescriptor ())
	local value = d[2].lower + normalised * (d[2].upper - d[2].lower)
	if not ARDOUR.LuaAPI.set_plugin_insert_param (proc:to_insert (), index, value) then
		fail ("cannot set " .. what .. " (index " .. index .. ")")
	end
	print (string.format ("SET %s index=%d name=%s value=%g", what, index, plug:parameter_label (cid), value))
end

local function stop ()
	Session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
	sleep (0.5)
end

-- Plays the take from its start.
local function roll ()
	Session:request_locate (0, false, ARDOUR.LocateTransportDisposition.MustStop, ARDOUR.TransportRequestSource.TRS_UI)
	sleep (0.5)
	Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	sleep (SETTLE)
	if not Session:transport_rolling () then fail ("transport does not roll") end
end

-- Records the same capture ports on every track at once, so that the takes are identical.
local function record (tracks)
	for _, t in pairs (tracks) do
		t:rec_enable_control ():set_value (1, PBD.GroupControlDisposition.NoGroup)
	end
	sleep (0.2)
	Session:goto_start (false)
	Session:maybe_enable_record (false)
	Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
	sleep (TAKE)
	if not Session:actively_recording () then fail ("not recording") end
	stop ()
	for _, t in pairs (tracks) do
		t:rec_enable_control ():set_value (0, PBD.GroupControlDisposition.NoGroup)
		if t:playlist ():region_list ():size () < 1 then fail ("nothing recorded on " .. t:name ()) end
	end
end

local function create (dir, name, ptype_name, bands, mix_index, bands_index, save, settings)
	start_engine ()
	local s = create_session (dir, name, 48000)
	if not s then fail ("cannot create session") end

	local ptype = ARDOUR.PluginType[ptype_name]
	local found = nil
	for pi in ARDOUR.LuaAPI.list_plugins ():iter () do
		if pi.type == ptype then
			print ("PLUGIN name=" .. pi.name .. " id=" .. pi.unique_id .. " ins=" .. pi.n_inputs:n_audio () .. " outs=" .. pi.n_outputs:n_audio ())
			found = found or pi
		end
	end
	if not found then fail ("Ardour lists no " .. ptype_name .. " plug-in: was it scanned?") end

	local tracks = {}
	for _, tname in ipairs ({ TRACK_A, TRACK_B }) do
		local tl = Session:new_audio_track (2, 2, nil, 1, tname, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, false, false)
		if tl:size () ~= 1 then fail ("cannot create track " .. tname) end
		local t = tl:front ()
		-- Both tracks hear the same two capture ports (independent noise on left and right).
		-- Ardour's own input auto-connection is off: it runs later in its own thread and would
		-- add the next free capture ports to the second track.
		for c = 0, 1 do
			if t:input ():audio (c):connect ("system:capture_" .. (c + 1)) ~= 0 then fail ("cannot connect input") end
		end
		tracks[tname] = t
	end
	local a, b = tracks[TRACK_A], tracks[TRACK_B]

	-- Ardour aligns what tracks play from disk, not what they pass through live, and it does
	-- not recompute latencies while recording: so record first, then test on playback.
	record (tracks)
	for _, t in pairs (tracks) do
		t:monitoring_control ():set_value (ARDOUR.MonitorChoice.MonitorDisk, PBD.GroupControlDisposition.NoGroup)
	end

	local proc = ARDOUR.LuaAPI.new_plugin (Session, found.unique_id, ptype, "")
	if proc:isnil () then fail ("cannot instantiate " .. found.name) end
	if a:add_processor_by_index (proc, 0, nil, true) ~= 0 then fail ("cannot add the plug-in") end

	print_params (proc)
	set_param (proc, mix_index, 0, "Mix")
	for index, value in string.gmatch (settings or "", "(%d+)=([%d%.]+)") do
		set_param (proc, tonumber (index), tonumber (value), "Setting")
	end

	for c = 0, 1 do
		b:phase_control ():set_phase_invert (c, true)
	end

	local meters = {
		a = add_meter (a, 1), -- after the plug-in
		b = add_meter (b, 0),
		master = add_meter (Session:master_out (), 0),
	}

	roll ()
	report ("initial", proc, a, meters)

	set_param (proc, bands_index, bands, "Bands")
	sleep (SETTLE)
	report ("changed", proc, a, meters)

	stop ()
	if save then
		if Session:save_state ("", false, false, false, false, false) ~= 0 then fail ("cannot save") end
		print ("SAVED " .. dir)
	end
end

local function reopen (dir, name)
	start_engine ()
	local s = load_session (dir, name)
	if not s then fail ("cannot load session") end
	local a = Session:route_by_name (TRACK_A)
	local b = Session:route_by_name (TRACK_B)
	if a:isnil () or b:isnil () then fail ("tracks missing after reload") end
	local proc = the_plugin (a)
	if not proc then fail ("plug-in missing after reload") end
	local meters = {
		a = processor_named (a, METER),
		b = processor_named (b, METER),
		master = processor_named (Session:master_out (), METER),
	}
	for k, m in pairs (meters) do
		if not m then fail ("meter " .. k .. " missing after reload") end
	end
	print_params (proc)
	roll ()
	report ("reopened", proc, a, meters)
	stop ()
end

local mode = arg[1]
if mode == "create" then
	create (arg[2], arg[3], arg[4], tonumber (arg[5]), tonumber (arg[6]), tonumber (arg[7]), arg[8] == "1", arg[9])
elseif mode == "reopen" then
	reopen (arg[2], arg[3])
else
	fail ("unknown mode " .. tostring (mode))
end
close_session ()
print ("CHECK_OK")
