ardour {
	["type"]    = "dsp",
	name        = "Latency Check Meter",
	license     = "MIT",
	description = [[Pass-through that reports the mean-square level of all its channels over a window. Used by scripts/ardour-latency-check.sh.]]
}

-- Ardour's own meters are peak or ballistic; a null test needs the plain energy over an exact
-- window, so the session script restarts the window by changing the "Window" control and then
-- reads the result from shared memory:
--   [1] mean square over the window in dB (-1000 when every sample was zero)
--   [2] samples per channel in the window
--   [3] the Window value the figures belong to

function dsp_ioconfig ()
	return { { audio_in = -1, audio_out = -1 } }
end

function dsp_params ()
	return { { ["type"] = "input", name = "Window", min = 0, max = 1000000, default = 0, integer = true } }
end

local window = -1
local sum = 0
local count = 0

function dsp_init (rate)
	self:shmem ():allocate (3)
	self:shmem ():clear ()
end

function dsp_run (ins, outs, n_samples)
	local ctrl = CtrlPorts:array ()
	if ctrl[1] ~= window then
		window = ctrl[1]
		sum = 0
		count = 0
	end

	for c = 1, #ins do
		if not ins[c]:sameinstance (outs[c]) then
			ARDOUR.DSP.copy_vector (outs[c], ins[c], n_samples)
		end
		local a = outs[c]:array ()
		-- Lua numbers are doubles, so a residual far below the signal still adds up exactly.
		for i = 1, n_samples do
			local v = a[i]
			sum = sum + v * v
		end
	end
	count = count + n_samples

	local shm = self:shmem ():to_float (0):array ()
	local channels = #ins > 0 and #ins or 1
	if sum > 0 then
		shm[1] = 10 * math.log (sum / (count * channels), 10)
	else
		shm[1] = -1000
	end
	shm[2] = count
	shm[3] = window
end
